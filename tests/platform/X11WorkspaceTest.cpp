#include "platform/x11/X11Workspace.h"

#include "platform/atspi/AtSpiAccessibilityClient.h"
#include "platform/xdg/XdgDesktopApplications.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace lirwen;

namespace {

// A bare top-level window of our own: no PID, no WM_CLASS, no title.
class BareWindow {
public:
    explicit BareWindow(const QByteArray &display)
    {
        m_connection = xcb_connect(display.constData(), nullptr);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 50, 50, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_flush(m_connection);
        xcb_get_input_focus_reply_t *sync
            = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        std::free(sync);
    }
    ~BareWindow() { xcb_disconnect(m_connection); }
    quint32 id() const { return m_window; }
    void destroy()
    {
        xcb_destroy_window(m_connection, m_window);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_window;
};

} // namespace

TEST(X11WorkspaceTest, WindowsWithoutPropertiesOrThatClosedGiveAbsentAnswers)
{
    const QByteArray display = qgetenv("PELKO_TEST_DISPLAY");
    if (display.isEmpty())
        GTEST_SKIP() << "needs the test display (PELKO_TEST_DISPLAY)";
    XdgDesktopApplications applications(QStringList {});
    X11Workspace workspace(QString::fromUtf8(display), applications);
    ASSERT_TRUE(workspace.isConnected());
    BareWindow window(display);
    const auto bare = workspace.applicationOfWindow(window.id());
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->processIdentifier || bare->wmClass || bare->bundleIdentifier || bare->localizedName);
    EXPECT_FALSE(workspace.windowTitle(window.id()));
    window.destroy();
    // Xlib's default handler would end the process on this BadWindow.
    EXPECT_FALSE(workspace.applicationOfWindow(window.id()));
    EXPECT_FALSE(workspace.windowTitle(window.id()));
    workspace.runningApplications();
    workspace.frontmostApplication();
}

TEST(X11WorkspaceTest, NoDisplayIsNotConnectedAndAnswersNothing)
{
    XdgDesktopApplications applications(QStringList {});
    X11Workspace workspace(QStringLiteral(":59999"), applications);
    EXPECT_FALSE(workspace.isConnected());
    EXPECT_FALSE(workspace.frontmostApplication());
    EXPECT_TRUE(workspace.runningApplications().isEmpty());
}

// libatspi ends its process at the first call without a bus: the client must not make one.
TEST(AtSpiAccessibilityClientTest, WithoutABusTheClientIsUnavailableAndTheProcessLives)
{
    if (qEnvironmentVariableIsSet("PELKO_ATSPI_CHILD")) {
        AtSpiAccessibilityClient client;
        const bool available = client.isAvailable();
        const auto focus = client.focus(RunningApplication { 1, 1, {}, {}, {}, {} }, std::nullopt);
        std::printf("available=%d focus=%d\n", available, focus.focusedElement.has_value());
        std::fflush(stdout);
        return;
    }
    for (const char *bus : { "", "unix:path=/nonexistent/pelko-bus" }) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PELKO_ATSPI_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(bus));
        env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral(
                "--gtest_filter=AtSpiAccessibilityClientTest.WithoutABusTheClientIsUnavailableAndTheProcessLives") });
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitCode(), 0);
        EXPECT_TRUE(child.readAllStandardOutput().contains("available=0 focus=0")) << bus;
    }
}
