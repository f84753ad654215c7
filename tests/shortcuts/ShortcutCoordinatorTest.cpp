#include "shortcuts/ShortcutCoordinator.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutStore.h"
#include "support/CountingCharacterPaletteTerminator.h"
#include "support/FakeKeyEventSource.h"
#include "support/ManualClock.h"
#include "support/RecordingSystemLog.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace std::chrono_literals;
using M = ModifierKey;

namespace {

constexpr int altR = 108, superR = 134, shiftR = 62, returnKey = 36, keyA = 38;

// Fn never reaches X11: its events are made by hand.
ShortcutKeyEvent fnEvent(bool down)
{
    ShortcutKeyEvent event;
    event.kind = down ? ShortcutKeyEvent::Kind::ModifierDown : ShortcutKeyEvent::Kind::ModifierUp;
    event.modifier = M::Function;
    (down ? event.currentModifiers : event.previousModifiers) = { M::Function };
    return event;
}

// A notification center that tells how many observe it.
class ObservedNotificationCenter final : public NotificationCenter {
public:
    int observers() const { return receivers(SIGNAL(posted(QString, QVariantMap))); }
};

class ShortcutCoordinatorTest : public testing::Test {
protected:
    // The session's table: every call is noted; a start starts a recording (unless refused),
    // a stop ends it.
    ShortcutCoordinator::Handlers handlers()
    {
        const auto note = [this](const char *name, std::optional<bool> recordingAfter = std::nullopt) {
            return [this, name, recordingAfter] {
                calls << QString::fromLatin1(name);
                if (name == std::string_view("onHandsFreeReturnPressed"))
                    autoSubmitSeen = coordinator.pendingAutoSubmitAfterPaste();
                if (recordingAfter)
                    recording = *recordingAfter && startsRecording;
            };
        };
        ShortcutCoordinator::Handlers h;
        h.isRecording = [this] { return recording; };
        h.canUseAssistantMode = [this] { return canUseAssistant; };
        h.canUseQuickFix = [this] { return canUseQuickFix; };
        h.onDictationStartRequested = note("onDictationStartRequested", true);
        h.onDictationStopRequested = note("onDictationStopRequested", false);
        h.onDictationHandsFreeRequested = note("onDictationHandsFreeRequested");
        h.onHandsFreeStopRequested = note("onHandsFreeStopRequested", false);
        h.onAssistantStartRequested = note("onAssistantStartRequested", true);
        h.onAssistantPromotionRequested = note("onAssistantPromotionRequested");
        h.onAssistantStopRequested = note("onAssistantStopRequested", false);
        h.onAssistantHandsFreeRequested = note("onAssistantHandsFreeRequested");
        h.onAssistantHandsFreeStopRequested = note("onAssistantHandsFreeStopRequested", false);
        h.onHandsFreeReturnPressed = note("onHandsFreeReturnPressed", false);
        h.onConversationShortcut = note("onConversationShortcut");
        h.onQuickFix = note("onQuickFix");
        h.onShowLastQuickFix = note("onShowLastQuickFix");
        return h;
    }
    void SetUp() override { coordinator.start(handlers()); }
    void after(Duration d) { clock.advance(d); }
    QStringList takeCalls() { return std::exchange(calls, {}); }

    test::RecordingSystemLog log;
    UserDefaults defaults;
    ObservedNotificationCenter notifications;
    ShortcutStore store { defaults, notifications };
    test::FakeKeyEventSource source;
    ShortcutEventMonitor monitor { source, store, notifications };
    test::ManualClock clock;
    test::CountingCharacterPaletteTerminator palette;
    ShortcutCoordinator coordinator { store, defaults, notifications, clock, monitor, palette };

    QStringList calls;
    bool recording = false;
    bool startsRecording = true;
    bool canUseAssistant = true;
    bool canUseQuickFix = true;
    std::optional<bool> autoSubmitSeen;
};

} // namespace

TEST_F(ShortcutCoordinatorTest, HoldToTalkStopsWhenTheWindowHasPassed)
{
    EXPECT_EQ(source.press(altR), true);
    EXPECT_EQ(takeCalls(), QStringList { "onDictationStartRequested" });
    after(100ms);
    EXPECT_EQ(source.release(altR), false);
    EXPECT_TRUE(coordinator.isTimerArmed());
    after(199ms);
    EXPECT_EQ(takeCalls(), QStringList {});
    after(1ms);
    EXPECT_EQ(takeCalls(), QStringList { "onDictationStopRequested" });
    EXPECT_FALSE(coordinator.isTimerArmed());
}

TEST_F(ShortcutCoordinatorTest, ADoubleTapGoesHandsFreeAndReturnSubmits)
{
    source.press(altR);
    source.release(altR);
    after(150ms);
    EXPECT_EQ(source.press(altR), true);
    EXPECT_FALSE(coordinator.isTimerArmed());
    source.release(altR);
    EXPECT_EQ(takeCalls(), (QStringList { "onDictationStartRequested", "onDictationHandsFreeRequested" }));
    // Return is grabbed now, so the application does not get it before the text.
    EXPECT_TRUE(source.grabs().keys.count({ returnKey, 0, {} }));
    after(2s);
    EXPECT_EQ(source.press(returnKey), true);
    EXPECT_EQ(takeCalls(), QStringList { "onHandsFreeReturnPressed" });
    EXPECT_EQ(autoSubmitSeen, true);
    EXPECT_TRUE(coordinator.pendingAutoSubmitAfterPaste());
    EXPECT_FALSE(source.grabs().keys.count({ returnKey, 0, {} }));
}

TEST_F(ShortcutCoordinatorTest, WithoutAutoSubmitReturnIsTheApplicationsAndTheChordStops)
{
    defaults.set(ShortcutCoordinator::handsFreeEnterAutoSubmitSetting.key(), false);
    source.tap(altR);
    after(100ms);
    source.tap(altR);
    EXPECT_FALSE(source.grabs().keys.count({ returnKey, 0, {} }));
    EXPECT_EQ(source.press(returnKey), false);
    takeCalls();
    EXPECT_EQ(source.press(altR), true);
    EXPECT_EQ(takeCalls(), QStringList { "onHandsFreeStopRequested" });
    EXPECT_FALSE(coordinator.pendingAutoSubmitAfterPaste());
}

TEST_F(ShortcutCoordinatorTest, ASettingOfAnotherTypeCountsAsTrue)
{
    defaults.set(ShortcutCoordinator::handsFreeEnterAutoSubmitSetting.key(), QStringLiteral("no"));
    EXPECT_TRUE(coordinator.handsFreeEnterAutoSubmit());
    defaults.remove(ShortcutCoordinator::handsFreeEnterAutoSubmitSetting.key());
    EXPECT_TRUE(coordinator.handsFreeEnterAutoSubmit());
}

TEST_F(ShortcutCoordinatorTest, AStartThatDidNotHappenLeavesTheEngineIdle)
{
    startsRecording = false;
    source.press(altR);
    EXPECT_EQ(coordinator.engine().session().kind, ShortcutIntentEngine::Session::Kind::Idle);
    source.release(altR);
    after(1s);
    EXPECT_EQ(takeCalls(), QStringList { "onDictationStartRequested" });
    startsRecording = true;
    source.press(altR);
    EXPECT_EQ(takeCalls(), QStringList { "onDictationStartRequested" });
}

TEST_F(ShortcutCoordinatorTest, GatesAskIsRecordingAgainAtDispatch)
{
    // The context says not recording; by dispatch a recording runs.
    int asked = 0;
    ShortcutCoordinator::Handlers h = handlers();
    h.isRecording = [&asked] { return ++asked > 1; };
    coordinator.start(h);
    asked = -10; // not recording while the first tap is learned
    source.tap(superR);
    after(100ms);
    asked = 0;
    EXPECT_EQ(source.press(superR), true);
    EXPECT_EQ(takeCalls(), QStringList {});
    EXPECT_EQ(asked, 2);
}

TEST_F(ShortcutCoordinatorTest, OpenChatAndQuickFixOnDoubleTaps)
{
    source.tap(superR);
    after(100ms);
    source.tap(superR);
    EXPECT_EQ(takeCalls(), QStringList { "onConversationShortcut" });
    after(1s);
    source.tap(shiftR);
    after(100ms);
    EXPECT_EQ(source.press(shiftR), true);
    EXPECT_EQ(takeCalls(), QStringList { "onQuickFix" });
    // Without the right, quick fix never fires and the first Right Shift passes.
    canUseQuickFix = false;
    source.release(shiftR);
    after(1s);
    EXPECT_EQ(source.tap(shiftR), false);
    after(100ms);
    EXPECT_EQ(source.tap(shiftR), false);
    EXPECT_EQ(takeCalls(), QStringList {});
}

TEST_F(ShortcutCoordinatorTest, FnSchedulesThePaletteTerminationOnItsIntents)
{
    store.save(Shortcut { std::nullopt, { M::Function } }, ShortcutName::dictation());
    QCoreApplication::processEvents(); // the change arrives queued
    const ShortcutKeyEvent down = fnEvent(true);
    const ShortcutKeyEvent up = fnEvent(false);
    EXPECT_TRUE(coordinator.handleEvent(down));
    after(300ms);
    EXPECT_EQ(palette.calls(), 3);
    coordinator.reset();
    recording = false;
    EXPECT_TRUE(coordinator.handleEvent(down));
    EXPECT_FALSE(coordinator.handleEvent(up));
    after(300ms);
    EXPECT_EQ(palette.calls(), 6);
    EXPECT_EQ(takeCalls(),
        (QStringList { "onDictationStartRequested", "onDictationStartRequested", "onDictationStopRequested" }));
}

TEST_F(ShortcutCoordinatorTest, FnReleaseAndSecondPressWithinTheWindow)
{
    store.save(Shortcut { std::nullopt, { M::Function } }, ShortcutName::dictation());
    QCoreApplication::processEvents();
    const ShortcutKeyEvent down = fnEvent(true);
    const ShortcutKeyEvent up = fnEvent(false);
    coordinator.handleEvent(down);
    after(300ms);
    coordinator.handleEvent(up);
    after(100ms);
    EXPECT_EQ(palette.calls(), 3); // the release only opened the window
    coordinator.handleEvent(down);
    after(300ms);
    EXPECT_EQ(palette.calls(), 6);
}

TEST_F(ShortcutCoordinatorTest, ASavedShortcutIsUsedByTheNextKey)
{
    store.save(Shortcut { std::nullopt, { M::LeftControl } }, ShortcutName::dictation());
    QCoreApplication::processEvents();
    EXPECT_EQ(source.press(altR), false);
    EXPECT_EQ(source.press(37), true);
    EXPECT_EQ(takeCalls(), QStringList { "onDictationStartRequested" });
}

TEST_F(ShortcutCoordinatorTest, ASecondStartObservesChangesOnce)
{
    const int observers = notifications.observers();
    coordinator.start(handlers());
    EXPECT_EQ(notifications.observers(), observers);
    coordinator.stop();
    EXPECT_EQ(notifications.observers(), observers - 1);
}

TEST_F(ShortcutCoordinatorTest, StopLeavesTheTapToTheObserver)
{
    monitor.setKeyStateObserver([](const ShortcutKeyEvent &) {});
    coordinator.stop();
    EXPECT_TRUE(monitor.isTapRunning());
    EXPECT_FALSE(monitor.hasEventHandler());
    monitor.clearKeyStateObserver();
    coordinator.start(handlers());
    coordinator.stop();
    EXPECT_FALSE(monitor.isTapRunning());
}

TEST_F(ShortcutCoordinatorTest, StopClearsTheRecorderAndResetForgetsTheSession)
{
    source.press(altR);
    source.release(altR);
    coordinator.setPendingAutoSubmitAfterPaste(true);
    coordinator.reset();
    EXPECT_FALSE(coordinator.isTimerArmed());
    EXPECT_FALSE(coordinator.pendingAutoSubmitAfterPaste());
    EXPECT_EQ(coordinator.engine().session().kind, ShortcutIntentEngine::Session::Kind::Idle);
    monitor.setRecorderHandler([](const ShortcutKeyEvent &) {});
    coordinator.stop();
    EXPECT_FALSE(monitor.hasRecorderHandler());
    after(1s);
    takeCalls();
    EXPECT_FALSE(source.press(keyA).has_value()); // the tap is down
}

TEST_F(ShortcutCoordinatorTest, TheAssistantTakesOverAHeldDictation)
{
    source.press(altR);
    EXPECT_EQ(source.press(superR), true);
    source.release(superR);
    source.release(altR);
    after(200ms);
    EXPECT_EQ(takeCalls(),
        (QStringList { "onDictationStartRequested", "onAssistantPromotionRequested", "onAssistantStopRequested" }));
}
