#include "shortcuts/ShortcutEventMonitor.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shortcuts/ShortcutStore.h"
#include "support/FakeKeyEventSource.h"
#include "support/RecordingSystemLog.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

using namespace lirwen;
using M = ModifierKey;

namespace {

// X keycodes of the test keyboard.
constexpr int altL = 64, altR = 108, superL = 133, superR = 134, shiftL = 50, capsLock = 66, escape = 9, keyA = 38,
              keyJ = 44, keyK = 45, keyF3 = 69, volumeUp = 123, volumeDown = 122, mute = 121;

QString setText(const ModifierSet &modifiers, const std::set<qint64> &keys)
{
    QStringList parts;
    for (const M m : modifiers)
        parts << rawValue(m);
    for (const qint64 k : keys)
        parts << QString::number(k);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// "modifierDown(rightOption) []->[rightOption]"
QString describe(const ShortcutKeyEvent &e)
{
    using Kind = ShortcutKeyEvent::Kind;
    const char *kinds[] = { "keyDown", "keyUp", "modifierDown", "modifierUp" };
    const QString payload
        = e.kind == Kind::KeyDown || e.kind == Kind::KeyUp ? QString::number(e.keyCode) : rawValue(e.modifier);
    return QStringLiteral("%1(%2) %3->%4")
        .arg(QLatin1String(kinds[int(e.kind)]), payload, setText(e.previousModifiers, e.previousKeys),
            setText(e.currentModifiers, e.currentKeys));
}

Shortcut shortcut(ModifierSet modifiers, std::optional<qint64> key = std::nullopt)
{
    return Shortcut { key ? std::optional<Key>(Key { *key }) : std::nullopt, std::move(modifiers) };
}

class MonitorTest : public testing::Test {
protected:
    MonitorTest()
    {
        QObject::connect(&monitor, &ShortcutEventMonitor::eventHandled,
            [this](const ShortcutKeyEvent &e, bool swallowed) { events << describe(e) + (swallowed ? " S" : ""); });
    }
    void SetUp() override { monitor.startTap(); }
    static void runQueued() { QCoreApplication::processEvents(); }

    test::RecordingSystemLog log;
    UserDefaults defaults;
    NotificationCenter notifications;
    ShortcutStore store { defaults, notifications };
    test::FakeKeyEventSource source;
    ShortcutEventMonitor monitor { source, store, notifications };
    QStringList events; // each handled event, " S" when swallowed
};

// One key of a timeline and what the monitor made of it ("" for no record).
struct Stroke {
    int keycode;
    bool press;
    const char *expected;
};

struct MonitorCase {
    const char *name;
    std::vector<Stroke> strokes;
    int interceptors = 0;
    std::vector<std::pair<ShortcutName, Shortcut>> stored = {};
    int expectedEscapeCalls = 0;
};

class MonitorTimelineTest : public MonitorTest, public testing::WithParamInterface<MonitorCase> { };

} // namespace

TEST_P(MonitorTimelineTest, MakesTheEventsAndAnswers)
{
    const MonitorCase &c = GetParam();
    for (const auto &[name, value] : c.stored)
        store.save(value, name);
    int escapeCalls = 0;
    for (int i = 0; i < c.interceptors; ++i)
        monitor.addEscapeInterceptor([&escapeCalls] { ++escapeCalls; });
    for (const Stroke &stroke : c.strokes) {
        events.clear();
        const auto answer = stroke.press ? source.press(stroke.keycode) : source.release(stroke.keycode);
        ASSERT_TRUE(answer.has_value()) << "every record is answered";
        const QString expected = QString::fromLatin1(stroke.expected);
        EXPECT_EQ(events.value(0), expected) << stroke.keycode << (stroke.press ? " press" : " release");
        EXPECT_EQ(*answer, expected.endsWith(QLatin1String(" S")));
    }
    runQueued();
    EXPECT_EQ(escapeCalls, c.expectedEscapeCalls);
}

INSTANTIATE_TEST_SUITE_P(Cases, MonitorTimelineTest,
    testing::Values(MonitorCase { "rightOptionDownAndUp",
                        { { altR, true, "modifierDown(rightOption) []->[rightOption]" },
                            { altR, false, "modifierUp(rightOption) [rightOption]->[]" } } },
        // A second press of a held key changes nothing but is still a down event.
        MonitorCase { "heldKeyPressedAgain",
            { { keyA, true, "keyDown(0) []->[0]" }, { keyA, true, "keyDown(0) [0]->[0]" },
                { keyA, false, "keyUp(0) [0]->[]" } } },
        // Each toggle of Caps Lock is a press and a release; the presses toggle.
        MonitorCase { "capsLockToggles",
            { { capsLock, true, "modifierDown(capsLock) []->[capsLock]" }, { capsLock, false, "" },
                { capsLock, true, "modifierUp(capsLock) [capsLock]->[]" }, { capsLock, false, "" } } },
        // A modifier held before the tap started: its release changes nothing, its next
        // press is a press.
        MonitorCase { "modifierHeldBeforeTheTap",
            { { altR, false, "modifierUp(rightOption) []->[]" },
                { altR, true, "modifierDown(rightOption) []->[rightOption]" } } },
        MonitorCase { "modifierDownTwice",
            { { altL, true, "modifierDown(leftOption) []->[leftOption]" },
                { altL, true, "modifierDown(leftOption) [leftOption]->[leftOption]" } } },
        MonitorCase { "volumeUpIsF12",
            { { volumeUp, true, "keyDown(111) []->[111]" }, { volumeUp, false, "keyUp(111) [111]->[]" } } },
        MonitorCase { "volumeDownIsF11AndMuteF10",
            { { volumeDown, true, "keyDown(103) []->[103]" }, { mute, true, "keyDown(109) [103]->[103,109]" } } },
        MonitorCase { "keyOutsideTheTable", { { 250, true, "" }, { 250, false, "" } } },
        MonitorCase { "escapeWithoutInterceptorPasses",
            { { escape, true, "keyDown(53) []->[53]" }, { escape, false, "keyUp(53) [53]->[]" } } },
        MonitorCase { "interceptedEscapeSwallowsItsRelease",
            { { escape, true, "keyDown(53) []->[53] S" }, { escape, false, "keyUp(53) [53]->[] S" },
                { escape, true, "keyDown(53) []->[53] S" }, { escape, false, "keyUp(53) [53]->[] S" } },
            1, {}, 2 },
        MonitorCase { "escapeWithCommandIsNotIntercepted",
            { { superL, true, "modifierDown(leftCommand) []->[leftCommand]" },
                { escape, true, "keyDown(53) [leftCommand]->[leftCommand,53]" },
                { escape, false, "keyUp(53) [leftCommand,53]->[leftCommand]" } },
            1, {}, 0 },
        // Caps Lock on is no modifier held.
        MonitorCase { "escapeWithCapsLockOnIsIntercepted",
            { { capsLock, true, "modifierDown(capsLock) []->[capsLock]" }, { capsLock, false, "" },
                { escape, true, "keyDown(53) [capsLock]->[capsLock,53] S" } },
            1, {}, 1 },
        // A stored Left Shift + K swallows Shift+K also when it made no intent; J passes.
        MonitorCase { "keyOfAStoredShortcut",
            { { shiftL, true, "modifierDown(leftShift) []->[leftShift]" },
                { keyK, true, "keyDown(40) [leftShift]->[leftShift,40] S" },
                { keyK, false, "keyUp(40) [leftShift,40]->[leftShift] S" },
                { keyJ, true, "keyDown(38) [leftShift]->[leftShift,38]" },
                { keyJ, false, "keyUp(38) [leftShift,38]->[leftShift]" },
                { shiftL, false, "modifierUp(leftShift) [leftShift]->[]" }, { keyK, true, "keyDown(40) []->[40]" } },
            0, { { ShortcutName::quickFix(), shortcut({ M::LeftShift }, 40) } } },
        MonitorCase { "keyOfAStoredShortcutWithCapsLockOn",
            { { capsLock, true, "modifierDown(capsLock) []->[capsLock]" }, { capsLock, false, "" },
                { keyF3, true, "keyDown(99) [capsLock]->[capsLock,99] S" } },
            0, { { ShortcutName::showLastQuickFix(), shortcut({}, 99) } } }),
    [](const testing::TestParamInfo<MonitorCase> &info) { return std::string(info.param.name); });

TEST_F(MonitorTest, TheLaterOfTwoInterceptorsTakesEscape)
{
    QStringList calls;
    const QUuid first = monitor.addEscapeInterceptor([&] { calls << "first"; });
    const QUuid second = monitor.addEscapeInterceptor([&] { calls << "second"; });
    source.tap(escape);
    runQueued();
    EXPECT_EQ(calls, QStringList { "second" });
    monitor.removeEscapeInterceptor(second);
    source.tap(escape);
    runQueued();
    EXPECT_EQ(calls, (QStringList { "second", "first" }));
    monitor.removeEscapeInterceptor(first);
    EXPECT_EQ(source.tap(escape), false);
}

TEST_F(MonitorTest, TheInterceptorRunsAfterTheAnswer)
{
    bool ran = false;
    monitor.addEscapeInterceptor([&] { ran = true; });
    EXPECT_EQ(source.press(escape), true);
    EXPECT_FALSE(ran);
    runQueued();
    EXPECT_TRUE(ran);
}

TEST_F(MonitorTest, TheRecorderTakesEveryKey)
{
    QStringList recorded;
    bool observed = false;
    monitor.setKeyStateObserver([&](const ShortcutKeyEvent &) { observed = true; });
    monitor.setRecorderHandler([&](const ShortcutKeyEvent &e) { recorded << describe(e); });
    EXPECT_TRUE(source.grabs().wholeKeyboard);
    EXPECT_EQ(source.press(keyA), true);
    EXPECT_EQ(source.press(volumeUp), true);
    EXPECT_EQ(source.press(250), true); // no record, swallowed all the same
    EXPECT_EQ(recorded, (QStringList { "keyDown(0) []->[0]", "keyDown(111) [0]->[0,111]" }));
    EXPECT_FALSE(observed);
    monitor.clearRecorderHandler();
    EXPECT_FALSE(source.grabs().wholeKeyboard);
}

TEST_F(MonitorTest, TheCoordinatorIsAskedBeforeTheAnswerAndDispatchesAfterIt)
{
    QStringList steps;
    monitor.setEventHandler({ [&](const ShortcutKeyEvent &) {
                                 steps << "evaluate";
                                 return true;
                             },
        [&] {
            steps << QStringLiteral("dispatch, answered %1").arg(source.answerFor(source.lastRecordId()).has_value());
        } });
    EXPECT_EQ(source.press(altR), true);
    EXPECT_EQ(steps, (QStringList { "evaluate", "dispatch, answered 1" }));
}

TEST_F(MonitorTest, AnInterceptedEscapeNeverReachesTheCoordinator)
{
    int evaluated = 0;
    monitor.setEventHandler({ [&](const ShortcutKeyEvent &) { return ++evaluated, false; }, [] {} });
    monitor.addEscapeInterceptor([] {});
    source.tap(escape);
    EXPECT_EQ(evaluated, 0);
    source.tap(keyA);
    EXPECT_EQ(evaluated, 2);
}

TEST_F(MonitorTest, AnAlternateFunctionRowCodeCountsAsItsFKey)
{
    store.save(shortcut({}, 99), ShortcutName::showLastQuickFix());
    ShortcutKeyEvent event;
    event.kind = ShortcutKeyEvent::Kind::KeyDown;
    event.keyCode = 99;
    event.currentKeys = { 99 };
    EXPECT_TRUE(monitor.isShortcutKeyEvent(event, 160));
    event.currentModifiers = { M::Function };
    EXPECT_TRUE(monitor.isShortcutKeyEvent(event, 160)); // an F key fires with Fn held or not
    event.currentModifiers = { M::LeftShift };
    EXPECT_FALSE(monitor.isShortcutKeyEvent(event, 160));
}

TEST_F(MonitorTest, ATimedOutAnswerIsLoggedAndTheKeyStateStays)
{
    source.press(altR);
    source.timeOut();
    EXPECT_TRUE(log.contains(QStringLiteral("Event tap was disabled, re-enabling disable_reason=timeout")));
    EXPECT_EQ(monitor.pressedModifiers(), ModifierSet { M::RightOption });
}

TEST_F(MonitorTest, StartsOnceAndStopsSafely)
{
    monitor.startTap();
    EXPECT_EQ(source.startCount(), 1);
    source.press(altR);
    monitor.tearDownTap();
    EXPECT_TRUE(monitor.pressedModifiers().empty());
    EXPECT_FALSE(source.isRunning());
    monitor.tearDownTap();
    EXPECT_TRUE(log.contains(QStringLiteral("[ShortcutEventMonitor] Event tap stopped.")));
    EXPECT_FALSE(source.press(altR).has_value()); // no tap, no answer
}

TEST(ShortcutEventMonitorStart, AFailedStartLogsAndALaterOneTriesAgain)
{
    test::RecordingSystemLog log;
    UserDefaults defaults;
    NotificationCenter notifications;
    ShortcutStore store(defaults, notifications);
    test::FakeKeyEventSource source;
    ShortcutEventMonitor monitor(source, store, notifications);
    source.setAvailable(false);
    monitor.startTap();
    EXPECT_FALSE(monitor.isTapRunning());
    EXPECT_TRUE(log.contains(
        QStringLiteral("[ShortcutEventMonitor] Failed to create event tap. Check Accessibility permissions.")));
    EXPECT_TRUE(log.contains(QStringLiteral("[ShortcutEventMonitor] Event tap stopped.")));
    source.setAvailable(true);
    monitor.startTap();
    EXPECT_TRUE(monitor.isTapRunning());
    EXPECT_TRUE(log.contains(QStringLiteral("[ShortcutEventMonitor] Event tap started.")));
}

TEST_F(MonitorTest, GrabsFollowTheStoredShortcutsAndTheModifierMapping)
{
    const KeyGrab leftControlAlone { 37, 0, {} };
    EXPECT_FALSE(source.grabs().keys.count(leftControlAlone));
    store.save(shortcut({ M::LeftControl }), ShortcutName::dictation());
    EXPECT_TRUE(source.grabs().keys.count(leftControlAlone));
    store.resetToDefault(ShortcutName::dictation());
    EXPECT_FALSE(source.grabs().keys.count(leftControlAlone));
    // Right Alt as AltGr (Mod5): the assistant chord's Right Command grabs with that mask.
    source.changeModifierMask(altR, 128);
    EXPECT_TRUE(source.grabs().keys.count({ superR, 128, {} }));
}

TEST_F(MonitorTest, KeysLeaveNoTraceInTheLog)
{
    const auto before = log.lines().size();
    monitor.addEscapeInterceptor([] {});
    for (const int keycode : { keyA, keyK, escape, altR, volumeUp, 250 })
        source.tap(keycode);
    runQueued();
    EXPECT_EQ(log.lines().size(), before);
}
