// Bringing the main window forward under a window manager that prevents focus stealing, as
// GNOME's and Xfce's do: another application has the focus, and the main window takes it.
#include "platform/x11/X11MainWindowActivation.h"

#include "support/PrivateDisplay.h"
#include "support/TestCase.h"
#include "support/TestChild.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using test::TestDesktop;

const char *const childVariable = "PELKO_TEST_ACTIVATION_CHILD";

quint64 focusedWindow(const QString &display)
{
    return TestDesktop::run(QStringLiteral("xdotool"), { QStringLiteral("getwindowfocus") }, 5000, display)
        .trimmed()
        .toULongLong();
}

// In the child, on the private display: the xterm there has the focus.
void activateOverAnotherApplication(const QString &display)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    X11MainWindowActivation activation;
    QWindow window;
    window.setObjectName(QStringLiteral("main"));
    window.setTitle(QStringLiteral("Pelko"));
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return window.isExposed(); }, 10000));
    const auto other = TestDesktop::run(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("xterm") }, 5000, display)
                           .trimmed();
    ASSERT_FALSE(other.isEmpty());
    ASSERT_TRUE(TestDesktop::xdotool(
        { QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::fromUtf8(other) }, display));
    ASSERT_TRUE(test::waitUntil([&] { return focusedWindow(display) == other.toULongLong(); }, 10000));

    // Qt's own request carries no user time: the window manager leaves the focus where it is.
    window.raise();
    window.requestActivate();
    TestDesktop::settle(1000);
    EXPECT_EQ(focusedWindow(display), other.toULongLong()) << "this window manager does not prevent focus stealing";

    activation.showMainWindow();
    EXPECT_TRUE(test::waitUntil([&] { return focusedWindow(display) == window.winId(); }, 10000))
        << focusedWindow(display) << " " << window.winId();
    EXPECT_TRUE(test::waitUntil([&] { return window.isActive(); }, 5000));
}

TEST(X11MainWindowActivationTest, TheMainWindowTakesTheFocusPastFocusStealingPrevention)
{
    if (const QString display = qEnvironmentVariable(childVariable); !display.isEmpty()) {
        activateOverAnotherApplication(qEnvironmentVariable("DISPLAY"));
        return;
    }
    for (const char *program : { "Xvfb", "metacity", "xterm", "xdotool" })
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << "needs " << program;
    // metacity prevents focus stealing as GNOME's window manager does; openbox does not.
    const test::PrivateDisplay desktop(QStringLiteral("metacity"), { QStringLiteral("--compositor=none") });
    ASSERT_TRUE(desktop.isReady());
    const QString &display = desktop.display();
    test::DesktopProgram other(QStringLiteral("xterm"), { QStringLiteral("-class"), QStringLiteral("xterm") }, display);
    ASSERT_TRUE(other.started());
    QTemporaryDir dir;
    EXPECT_TRUE(test::runTestChildOnDisplay(test::currentTestName(), childVariable, dir.path(), display));
}

} // namespace
} // namespace lirwen
