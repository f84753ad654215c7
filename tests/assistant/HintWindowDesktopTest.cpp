#include "assistant/SidebarPanelManager.h"
#include "assistant/SidebarPanelViewModel.h"
#include "assistant/TodoStore.h"
#include "kit/ViewSetup.h"
#include "platform/Clock.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/qt/QtScreenGeometry.h"
#include "support/TestCase.h"
#include "support/TestChild.h"
#include "support/TestDesktop.h"

#include <QDir>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using test::TestDesktop;

const char *const childVariable = "PELKO_HINT_WINDOW_FOLDER";

bool pointer(const QStringList &arguments)
{
    const bool ok = TestDesktop::xdotool(arguments);
    TestDesktop::settle(250);
    return ok;
}

bool moveTo(QPoint at)
{
    return pointer({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()) });
}

// Shows the hint on the test display and drags it as a user would; runs as a child of the
// test program on the xcb platform.
void dragOnTheTestDisplay(const QString &folder)
{
    test::DesktopLock lock;
    const QString settings = QDir(folder).filePath(QStringLiteral("settings.json"));
    QQmlEngine engine;
    prepareViewEngine(engine, SystemClock::shared());
    loadKitFontsOrLog();
    QtScreenGeometry screens;
    const auto primary = screens.primaryScreen();
    ASSERT_TRUE(primary);
    const QRect available = primary->availableFrame;

    test::DesktopProgram other(QStringLiteral("zenity"),
        { QStringLiteral("--entry"), QStringLiteral("--title=Hint focus"), QStringLiteral("--text=Hint focus") });
    const auto otherWindow = TestDesktop::waitForWindow(QStringLiteral("Hint focus"));
    ASSERT_TRUE(otherWindow);
    TestDesktop::xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*otherWindow) });
    TestDesktop::settle(300);
    const QString focus = TestDesktop::focusedWindow();

    JsonFileUserDefaults defaults(settings);
    TodoStore store(defaults);
    store.loadTodos();
    SidebarPanelViewModel viewModel(store);
    SidebarPanelManager manager(viewModel, defaults, screens, engine);
    manager.show();
    TestDesktop::settle(500);
    ASSERT_TRUE(manager.panel());
    const WId id = manager.panel()->winId();

    // Docked right, centred, 44 × 112, above others on every desktop, never focused.
    const QRect shown = TestDesktop::windowGeometry(id);
    EXPECT_EQ(shown, QRect(available.right() + 1 - 44, available.y() + (available.height() - 112) / 2, 44, 112));
    const QString states = TestDesktop::windowProperty(id, "_NET_WM_STATE");
    // Openbox keeps windows on every desktop through _NET_WM_DESKTOP and drops STICKY.
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_STICKY"))
        || TestDesktop::windowProperty(id, "_NET_WM_DESKTOP").contains(QStringLiteral("= 4294967295")))
        << states.toStdString();
    for (const char *state : { "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE" })
        EXPECT_TRUE(states.contains(QString::fromLatin1(state))) << state << " in " << states.toStdString();
    EXPECT_TRUE(
        TestDesktop::windowProperty(id, "WM_HINTS").contains(QStringLiteral("accepts input or input focus: False")));
    EXPECT_EQ(TestDesktop::focusedWindow(), focus);

    // A 10-point pull keeps x and rounds the docked corners to 8.
    const QPoint grip = shown.center();
    ASSERT_TRUE(moveTo(grip));
    ASSERT_TRUE(pointer({ QStringLiteral("mousedown"), QStringLiteral("1") }));
    EXPECT_TRUE(manager.isDragging());
    moveTo(grip - QPoint(10, 0));
    EXPECT_EQ(TestDesktop::windowGeometry(id).x(), shown.x());
    EXPECT_DOUBLE_EQ(manager.displayState().edgeCornerRadius(), 8);
    // The event reaching 16 points detaches it, then it follows the pointer.
    moveTo(grip - QPoint(16, 0));
    EXPECT_TRUE(manager.isDetachedFromEdge());
    EXPECT_EQ(TestDesktop::windowGeometry(id).x(), shown.x());
    moveTo(QPoint(available.center().x(), available.y() + 70));
    const QRect pulled = TestDesktop::windowGeometry(id);
    EXPECT_LT(pulled.x(), shown.x() - 100);
    // Released near the top: a flat strip centred on its old x, remembered as "top".
    ASSERT_TRUE(pointer({ QStringLiteral("mouseup"), QStringLiteral("1") }));
    const QRect docked = TestDesktop::windowGeometry(id);
    EXPECT_EQ(docked, QRect(pulled.center().x() + 1 - 56, available.y(), 112, 44));
    EXPECT_EQ(TestDesktop::focusedWindow(), focus);
    ASSERT_TRUE(defaults.sync());
    const QByteArray edge = TestDesktop::run(QStringLiteral("jq"),
        { QStringLiteral("-r"), QStringLiteral(".values[\"todoStatusHint.edgePosition\"].string"), settings });
    EXPECT_EQ(edge.trimmed(), QByteArray("top"));
    manager.hide();

    // A new manager over that file shows it there.
    JsonFileUserDefaults reread(settings);
    SidebarPanelManager next(viewModel, reread, screens, engine);
    next.show();
    TestDesktop::settle(500);
    ASSERT_TRUE(next.panel());
    EXPECT_EQ(TestDesktop::windowGeometry(next.panel()->winId()), docked);
}

TEST(HintWindowDesktopTest, DocksDragsAndRemembersOnTheTestDisplay)
{
    const QString folder = qEnvironmentVariable(childVariable);
    if (!folder.isEmpty()) {
        dragOnTheTestDisplay(folder);
        return;
    }
    TestDesktop::moveToADesktopOfItsOwn();
    if (TestDesktop::display().isEmpty())
        GTEST_SKIP() << "needs the test display (PELKO_TEST_DISPLAY): run under scripts/with-test-services.sh";
    QTemporaryDir dir;
    EXPECT_TRUE(
        test::runTestChildOnDisplay(test::currentTestName(), childVariable, dir.path(), TestDesktop::display()));
}

} // namespace
} // namespace lirwen
