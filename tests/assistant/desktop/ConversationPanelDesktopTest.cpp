// The conversation panel's window on the test display (openbox): it shows without taking the
// focus, a click on its input takes it and typing lands there, Escape closes it and gives the
// focus back, and a drag and a resize are remembered across managers.
#include "assistant/ConversationPanelManager.h"
#include "assistant/ConversationPanelViewModel.h"
#include "assistant/ConversationStore.h"
#include "backend/ConversationAPIClient.h"
#include "kit/ViewSetup.h"
#include "platform/Clock.h"
#include "platform/FloatingWindow.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/qt/QtScreenGeometry.h"
#include "support/InMemoryPasteboard.h"
#include "support/RealKeyStack.h"
#include "support/RecordingUrlOpener.h"
#include "support/TestCase.h"
#include "support/TestChild.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using test::TestDesktop;

quint64 focusedWindow()
{
    return TestDesktop::focusedWindow().toULongLong();
}

bool xdotool(const QStringList &arguments)
{
    const bool ok = TestDesktop::xdotoolServingEvents(arguments);
    TestDesktop::settle(250);
    return ok;
}

// Clicks the panel's input, as the user does to type into the panel.
bool clickInput(ConversationPanelManager &manager)
{
    const QList<QQuickItem *> views = manager.panel()->contentItem()->childItems();
    auto *input
        = views.isEmpty() ? nullptr : qobject_cast<QQuickItem *>(views.first()->property("input").value<QObject *>());
    if (!input)
        return false;
    const QPointF centre = input->mapToGlobal(QPointF(input->width() / 2, input->height() / 2));
    return xdotool({ "mousemove", QString::number(int(centre.x())), QString::number(int(centre.y())) })
        && xdotool({ "click", "1" });
}

class ConversationPanelDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PELKO_TAKE_TEST_DESKTOP(lock, X11Platform);
        prepareViewEngine(engine, SystemClock::shared());
        loadKitFontsOrLog();
        keys.monitor.startTap();
        TestDesktop::settle(300);
    }
    std::unique_ptr<ConversationPanelManager> makeManager()
    {
        return std::make_unique<ConversationPanelManager>(viewModel, defaults, screens, keys.monitor, engine);
    }

    std::optional<test::DesktopLock> lock;
    QTemporaryDir dir;
    JsonFileUserDefaults defaults { QDir(dir.path()).filePath(QStringLiteral("settings.json")) };
    QQmlEngine engine;
    QtScreenGeometry screens;
    test::RealKeyStack keys;
    ConversationAPIClient client { APIHTTPClient(QStringLiteral("http://127.0.0.1:9"), nullptr, SystemClock::shared()),
        nullptr };
    ConversationStore store { SystemClock::shared() };
    test::InMemoryPasteboard pasteboard;
    test::RecordingUrlOpener urlOpener;
    ConversationPanelViewModel viewModel { store.createConversation(), store, client, SystemClock::shared(), pasteboard,
        urlOpener };
};

TEST_F(ConversationPanelDesktopTest, LeavesTheFocusTakesItOnAClickTakesTypingAndGivesItBackOnEscape)
{
    test::GtkFields fields;
    ASSERT_TRUE(fields.ready());
    const auto gtkWindow = TestDesktop::waitForWindow(QStringLiteral("Pelko test fields"));
    ASSERT_TRUE(gtkWindow);
    ASSERT_TRUE(xdotool({ "windowactivate", "--sync", QString::number(*gtkWindow) }));
    ASSERT_EQ(fields.command(QStringLiteral("focus text")), QStringLiteral("ok"));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return focusedWindow() == *gtkWindow; }, 20000));

    auto manager = makeManager();
    manager->showForConversationShortcut();
    ASSERT_TRUE(manager->panel());
    const WId id = manager->panel()->winId();
    // Shown and placed where Qt has it: the click is aimed by Qt's idea of the input's place,
    // and on a loaded machine the window manager maps and places the panel well after show.
    ASSERT_TRUE(TestDesktop::waitFor([&] {
        return manager->panel()->isExposed() && TestDesktop::windowGeometry(id) == manager->panel()->geometry();
    })) << TestDesktop::windowGeometry(id).x()
        << "," << TestDesktop::windowGeometry(id).y();
    EXPECT_EQ(focusedWindow(), *gtkWindow);
    ASSERT_TRUE(clickInput(*manager));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return focusedWindow() == id; }, 20000)) << focusedWindow();

    const QString states = TestDesktop::windowProperty(id, "_NET_WM_STATE");
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_STICKY"))
        || TestDesktop::windowProperty(id, "_NET_WM_DESKTOP").contains(QStringLiteral("= 4294967295")))
        << states.toStdString();
    for (const char *state : { "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE" })
        EXPECT_TRUE(states.contains(QString::fromLatin1(state))) << state << " in " << states.toStdString();

    ASSERT_TRUE(xdotool({ "type", "--delay", "30", "hello there" }));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return viewModel.inputMessage() == QStringLiteral("hello there"); }, 10000))
        << viewModel.inputMessage().toStdString();

    ASSERT_TRUE(xdotool({ "key", "Escape" }));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return !manager->isPanelVisible(); }, 10000));
    EXPECT_FALSE(manager->isEscapeMonitorStarted());
    EXPECT_TRUE(TestDesktop::waitFor([&] { return focusedWindow() == *gtkWindow; }, 20000)) << focusedWindow();
}

TEST_F(ConversationPanelDesktopTest, ADragAndAResizeComeBackInANewManager)
{
    QRect moved;
    {
        auto manager = makeManager();
        manager->show();
        ASSERT_TRUE(manager->panel());
        const WId id = manager->panel()->winId();
        TestDesktop::settle(500);
        const QRect shown = TestDesktop::windowGeometry(id);
        EXPECT_EQ(shown.size(), QSize(420, 520));
        // The empty list below the top bar is background.
        const QPoint grip = shown.topLeft() + QPoint(210, 200);
        ASSERT_TRUE(xdotool({ "mousemove", QString::number(grip.x()), QString::number(grip.y()) }));
        ASSERT_TRUE(xdotool({ "mousedown", "1" }));
        ASSERT_TRUE(xdotool({ "mousemove", QString::number(grip.x() - 60), QString::number(grip.y() - 40) }));
        ASSERT_TRUE(xdotool({ "mousemove", QString::number(grip.x() - 80), QString::number(grip.y() - 50) }));
        ASSERT_TRUE(xdotool({ "mouseup", "1" }));
        ASSERT_TRUE(
            TestDesktop::waitFor([&] { return TestDesktop::windowGeometry(id).topLeft() != shown.topLeft(); }, 10000));
        const QRect dragged = TestDesktop::windowGeometry(id);
        EXPECT_EQ(dragged.size(), shown.size());
        // The right edge resizes (the rounded corners are cut away from the window).
        const QPoint corner(dragged.right() - 2, dragged.center().y());
        ASSERT_TRUE(xdotool({ "mousemove", QString::number(corner.x()), QString::number(corner.y()) }));
        ASSERT_TRUE(xdotool({ "mousedown", "1" }));
        ASSERT_TRUE(xdotool({ "mousemove", QString::number(corner.x() + 40), QString::number(corner.y() + 30) }));
        ASSERT_TRUE(xdotool({ "mousemove", QString::number(corner.x() + 60), QString::number(corner.y() + 40) }));
        ASSERT_TRUE(xdotool({ "mouseup", "1" }));
        ASSERT_TRUE(
            TestDesktop::waitFor([&] { return TestDesktop::windowGeometry(id).width() > dragged.width(); }, 10000));
        TestDesktop::settle(500);
        moved = manager->panel()->geometry();
        EXPECT_EQ(moved.height(), dragged.height());
        manager->hide();
    }
    JsonFileUserDefaults reread(QDir(dir.path()).filePath(QStringLiteral("settings.json")));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return reread.contains(ConversationPanelManager::widthKey); }, 5000));
    auto manager = makeManager();
    manager->show();
    TestDesktop::settle(500);
    EXPECT_EQ(manager->panel()->geometry(), moved);
}

const char *const bareChildVariable = "PELKO_CONVERSATION_BARE_FOLDER";

// On a display without a window manager or compositor: a click gives the focus by
// XSetInputFocus, it comes back, and a drag moves the window by hand. Runs as a child on that display.
void focusAndDragWithoutAWindowManager(const QString &folder)
{
    QQmlEngine engine;
    prepareViewEngine(engine, SystemClock::shared());
    loadKitFontsOrLog();
    JsonFileUserDefaults defaults(QDir(folder).filePath(QStringLiteral("settings.json")));
    QtScreenGeometry screens;
    test::RealKeyStack keys;
    keys.monitor.startTap();
    ConversationAPIClient client(
        APIHTTPClient(QStringLiteral("http://127.0.0.1:9"), nullptr, SystemClock::shared()), nullptr);
    ConversationStore store(SystemClock::shared());
    test::InMemoryPasteboard pasteboard;
    test::RecordingUrlOpener urlOpener;
    ConversationPanelViewModel viewModel(
        store.createConversation(), store, client, SystemClock::shared(), pasteboard, urlOpener);
    ASSERT_FALSE(FloatingWindow::hasCompositingManager());

    test::GtkFields fields;
    ASSERT_TRUE(fields.ready());
    const auto gtkWindow = TestDesktop::waitForWindow(QStringLiteral("Pelko test fields"));
    ASSERT_TRUE(gtkWindow);
    ASSERT_TRUE(xdotool({ "windowfocus", "--sync", QString::number(*gtkWindow) }));
    ASSERT_EQ(fields.command(QStringLiteral("focus text")), QStringLiteral("ok"));
    const quint64 before = focusedWindow();

    ConversationPanelManager manager(viewModel, defaults, screens, keys.monitor, engine);
    manager.show();
    ASSERT_TRUE(manager.panel());
    const WId id = manager.panel()->winId();
    TestDesktop::settle(500);
    EXPECT_EQ(focusedWindow(), before);
    ASSERT_TRUE(clickInput(manager));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return focusedWindow() == id; }, 20000)) << focusedWindow();
    ASSERT_TRUE(xdotool({ "type", "--delay", "30", "bare" }));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return viewModel.inputMessage() == QStringLiteral("bare"); }, 10000))
        << viewModel.inputMessage().toStdString();
    // The rounded corners are cut out of the opaque window.
    EXPECT_FALSE(manager.panel()->mask().isEmpty());

    const QRect shown = TestDesktop::windowGeometry(id);
    const QPoint grip = shown.topLeft() + QPoint(210, 200);
    ASSERT_TRUE(xdotool({ "mousemove", QString::number(grip.x()), QString::number(grip.y()) }));
    ASSERT_TRUE(xdotool({ "mousedown", "1" }));
    ASSERT_TRUE(xdotool({ "mousemove", QString::number(grip.x() - 30), QString::number(grip.y() - 20) }));
    ASSERT_TRUE(xdotool({ "mousemove", QString::number(grip.x() - 50), QString::number(grip.y() - 40) }));
    ASSERT_TRUE(xdotool({ "mouseup", "1" }));
    EXPECT_TRUE(TestDesktop::waitFor(
        [&] { return TestDesktop::windowGeometry(id).topLeft() == shown.topLeft() - QPoint(50, 40); }, 10000))
        << TestDesktop::windowGeometry(id).x() << "," << TestDesktop::windowGeometry(id).y();

    ASSERT_TRUE(xdotool({ "key", "Escape" }));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return !manager.isPanelVisible(); }, 10000));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return focusedWindow() == before; }, 20000)) << focusedWindow();
}

TEST(ConversationPanelBareDisplayTest, WithoutAWindowManagerFocusAndDragStillWork)
{
    if (const QString folder = qEnvironmentVariable(bareChildVariable); !folder.isEmpty()) {
        focusAndDragWithoutAWindowManager(folder);
        return;
    }
    if (TestDesktop::display().isEmpty())
        GTEST_SKIP() << "needs the test services: run under scripts/with-test-services.sh";
    const QString display = QStringLiteral(":%1").arg(500 + (QCoreApplication::applicationPid() % 400));
    test::DesktopProgram xvfb(
        QStringLiteral("Xvfb"), { display, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset" });
    ASSERT_TRUE(xvfb.started());
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return !TestDesktop::run(QStringLiteral("xdpyinfo"), { "-display", display }, 3000).isEmpty();
        },
        20000));
    QTemporaryDir dir;
    EXPECT_TRUE(test::runTestChildOnDisplay(test::currentTestName(), bareChildVariable, dir.path(), display));
}

} // namespace
} // namespace lirwen
