#include "panel/QtPanelWindow.h"

#include "panel/PanelSession.h"
#include "panel/QuickFixStatusPanel.h"
#include "panel/RecordingPanelRootModel.h"
#include "platform/NotificationCenter.h"
#include "support/FakeRetryServices.h"
#include "support/ManualClock.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

TEST(QtPanelWindowTest, AFixedTransparentWindowThatNeverTakesFocusAndOnlyMoves)
{
    // The harness's engine, so the scene graph is set up as for every other view test.
    test::ViewSnapshot harness;
    QQmlEngine &engine = harness.engine();
    test::ManualClock &clock = harness.clock();
    ManualPanelSession session;
    NotificationCenter notifications;
    test::FakeRetryServices retry;
    RecordingPanelRootModel model(session, notifications, clock, retry.services());
    QtPanelWindow window(engine, model);
    // Its view comes with the first show.
    EXPECT_FALSE(window.isContentMade());
    const Qt::WindowFlags flags = window.window().flags();
    for (const auto flag : { Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus,
             Qt::X11BypassWindowManagerHint })
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    EXPECT_EQ(window.window().color(), QColor(Qt::transparent));

    window.moveTo(QPoint(760, 800));
    EXPECT_EQ(window.frame(), QRect(760, 800, 400, 240));
    session.setSessionState(RecordingSessionState::recording());
    window.showAndRaise();
    EXPECT_TRUE(window.isShown());
    ASSERT_TRUE(window.isContentMade());
    EXPECT_EQ(window.window().contentItem()->childItems().size(), 1);
    EXPECT_EQ(window.frame().size(), QSize(400, 240));
    EXPECT_NE(QGuiApplication::focusWindow(), &window.window());
    window.hide();
    EXPECT_FALSE(window.isShown());
}

TEST(QtPanelWindowTest, QuickFixWindowHostsItsViewAndTakesTheChangesCardsHeight)
{
    test::ViewSnapshot harness;
    test::ManualClock &clock = harness.clock();
    QtPanelScreens screens;
    class : public FocusedWindowInspector {
    public:
        bool isFocusedWindowFullScreen(const QRect &) const override { return false; }
    } inspector;
    class : public PanelEscapeMonitor {
    public:
        void setOnEscape(std::function<void()>) override { }
        void start() override { }
        void stop() override { }
    } escape;
    QuickFixStatusPanel panel({ [&harness](QuickFixStatusPanel &p) -> std::unique_ptr<PanelWindow> {
                                   return makeQuickFixStatusWindow(harness.engine(), p);
                               },
        screens, inspector, escape, clock });
    panel.showMessage(QStringLiteral("Quick fixing..."), true);
    auto *window = dynamic_cast<QtPanelWindow *>(panel.window());
    ASSERT_TRUE(window && window->isContentMade());
    EXPECT_EQ(window->frame().size(), QSize(400, 240));
    panel.showChanges(QuickFixDiff(QStringLiteral("teh"), QStringLiteral("the")));
    EXPECT_EQ(window->frame().size(), QSize(400, 440));
    EXPECT_TRUE(window->isShown());
    EXPECT_NE(QGuiApplication::focusWindow(), &window->window());
}

TEST(QtPanelWindowTest, QtScreensListThePrimaryOneAndThePointer)
{
    QtPanelScreens screens;
    ASSERT_TRUE(screens.mainScreen());
    EXPECT_FALSE(screens.screens().isEmpty());
    EXPECT_TRUE(screens.pointer());
}

} // namespace
} // namespace lirwen
