#include "panel/RecordingPanelManager.h"

#include "panel/PanelSession.h"
#include "support/FakePanelPlatform.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using State = RecordingSessionState;

using FakePointer = test::FakeGlobalPointerMonitor;
using FakeScreens = test::FakePanelScreens;
using FakeInspector = test::FakeFocusedWindowInspector;
using FakeWindow = test::FakePanelWindow;
using FakeEscape = test::FakePanelEscapeMonitor;

// Two screens side by side, the left one with a 40-point dock at the bottom.
class ManagerTest : public testing::Test {
protected:
    ManagerTest()
    {
        screens.list = { { QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040) },
            { QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024) } };
        screens.pointerAt = QPoint(100, 100);
    }

    ManualPanelSession session;
    FakeScreens screens;
    FakeInspector inspector;
    FakeWindow window;
    DesktopEvents desktop;
    FakePointer pointer;
    FakeEscape escape;
    RecordingPanelManager manager { session, { window, screens, inspector, desktop, pointer, escape } };
};

TEST_F(ManagerTest, ShowsPlacesAndRaisesAtEveryAssignmentAndHidesOnIdle)
{
    session.setSessionState(State::recording());
    EXPECT_TRUE(window.shown);
    EXPECT_EQ(window.origin, QPoint(760, 800)); // bottom centre of the work area
    EXPECT_TRUE(escape.started);
    EXPECT_TRUE(manager.screenObserversInstalled());
    EXPECT_FALSE(pointer.started);

    screens.pointerAt = QPoint(2000, 10);
    session.setSessionState(State::recording()); // the same state again
    EXPECT_EQ(window.raises, 2);
    EXPECT_EQ(window.origin, QPoint(1920 + 440, 784));

    session.setSessionState(State::idle());
    EXPECT_FALSE(window.shown);
    EXPECT_FALSE(escape.started);
    EXPECT_FALSE(manager.screenObserversInstalled());
}

TEST_F(ManagerTest, PlacementFollowsPointerScreenAndFullScreen)
{
    struct Case {
        const char *name;
        std::optional<QPoint> pointerAt;
        int mainIndex;
        std::optional<QRect> fullScreenOn;
        QPoint expected;
    };
    const Case cases[] = {
        { "pointer's screen", QPoint(5, 5), 1, std::nullopt, QPoint(760, 800) },
        { "off every screen: the main one", QPoint(-500, -500), 1, std::nullopt, QPoint(2360, 784) },
        { "no pointer: the main one", std::nullopt, 0, std::nullopt, QPoint(760, 800) },
        { "full screen here: the whole frame", QPoint(5, 5), 0, QRect(0, 0, 1920, 1080), QPoint(760, 840) },
        { "full screen elsewhere: the work area", QPoint(5, 5), 0, QRect(1920, 0, 1280, 1024), QPoint(760, 800) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        screens.pointerAt = c.pointerAt;
        screens.mainIndex = c.mainIndex;
        inspector.fullScreenOn = c.fullScreenOn;
        session.setSessionState(State::processing());
        EXPECT_EQ(window.origin, c.expected);
    }
}

TEST_F(ManagerTest, WithoutScreensTheOriginStays)
{
    window.origin = QPoint(12, 34);
    screens.list.clear();
    session.setSessionState(State::recording());
    EXPECT_TRUE(window.shown);
    EXPECT_EQ(window.origin, QPoint(12, 34));
}

TEST_F(ManagerTest, DesktopChangesMoveTheShownPanelOnly)
{
    emit desktop.screensChanged(); // hidden: nothing moves
    EXPECT_EQ(window.origin, QPoint());
    session.setSessionState(State::error(QStringLiteral("e")));
    screens.pointerAt = QPoint(2000, 10);
    emit desktop.spaceChanged();
    EXPECT_EQ(window.origin, QPoint(2360, 784));
    EXPECT_TRUE(window.shown);
    session.setSessionState(State::idle());
    screens.pointerAt = QPoint(5, 5);
    emit desktop.screensChanged();
    EXPECT_EQ(window.origin, QPoint(2360, 784));
}

TEST_F(ManagerTest, OutsideClicksEndOnlyTheFallbackAndOfflineCards)
{
    struct Case {
        State state;
        QPoint at;
        int button;
        bool idles;
    };
    const QPoint outside(100, 100), inside(760 + 5, 800 + 5); // a transparent corner of the panel
    const Case cases[] = {
        { State::fallback(QStringLiteral("t")), outside, 1, true },
        { State::fallback(QStringLiteral("t")), outside, 3, true },
        { State::fallback(QStringLiteral("t")), inside, 1, false },
        { State::fallback(QStringLiteral("t")), outside, 4, false }, // wheel
        { State::fallback(QStringLiteral("t")), outside, 2, false },
        { State::offlineNotice(), outside, 1, true },
        { State::error(QStringLiteral("e")), outside, 1, false },
        { State::vocabularyLearned({}), outside, 3, false },
        { State::recording(), outside, 1, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.caseName().toStdString() + " button " + std::to_string(c.button));
        screens.pointerAt = QPoint(5, 5);
        session.setSessionState(c.state);
        EXPECT_EQ(
            pointer.started, c.state.kind() == State::Kind::Fallback || c.state.kind() == State::Kind::OfflineNotice);
        emit pointer.buttonPressed(c.at, c.button);
        EXPECT_EQ(session.sessionState() == State::idle(), c.idles);
        if (c.idles) {
            EXPECT_FALSE(window.shown);
            EXPECT_FALSE(pointer.started);
        }
    }
}

TEST_F(ManagerTest, EscapeCancelsWhatRunsAndEndsCards)
{
    session.setSessionState(State::processing());
    escape.onEscape();
    session.setSessionState(State::recording());
    escape.onEscape();
    EXPECT_EQ(session.calls, (QStringList { QStringLiteral("cancelProcessing"), QStringLiteral("cancelRecording") }));
    session.setSessionState(State::error(QStringLiteral("e")));
    escape.onEscape();
    EXPECT_EQ(session.sessionState(), State::idle());
    EXPECT_FALSE(window.shown);
}

TEST_F(ManagerTest, CallbacksDoNothingOnceTheManagerIsGone)
{
    auto session2 = std::make_unique<ManualPanelSession>();
    FakeEscape escape2;
    {
        RecordingPanelManager temporary(*session2, { window, screens, inspector, desktop, pointer, escape2 });
    }
    session2->setSessionState(State::recording());
    EXPECT_FALSE(window.shown);
    EXPECT_FALSE(escape2.onEscape);
}

} // namespace
} // namespace lirwen
