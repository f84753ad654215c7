#include "shortcuts/ShortcutRecorder.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shortcuts/ShortcutCoordinator.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutStore.h"
#include "support/CountingCharacterPaletteTerminator.h"
#include "support/FakeKeyEventSource.h"
#include "support/ManualClock.h"
#include "support/RecordingSystemLog.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using M = ModifierKey;

namespace {

// X keycodes of the test keyboard.
constexpr int altR = 108, superL = 133, shiftL = 50, controlL = 37, keyA = 38, keyK = 45, keyF5 = 71, escape = 9;

class RecorderTest : public testing::Test {
protected:
    void SetUp() override { monitor.startTap(); }

    std::optional<Shortcut> stored(const ShortcutName &name = ShortcutName::dictation())
    {
        const auto data = defaults.dataValue(name.storageKey());
        if (!data)
            return std::nullopt;
        return Shortcut::fromJson(*data);
    }

    test::RecordingSystemLog log;
    UserDefaults defaults;
    NotificationCenter notifications;
    ShortcutStore store { defaults, notifications };
    test::FakeKeyEventSource source;
    ShortcutEventMonitor monitor { source, store, notifications };
};

// One key of a timeline: pressed or released; "start" begins the recording there. A late
// press was made before the recording held the keyboard and reaches the program after its start
// (the key that chose "Customize..." in a menu, on a loaded desktop).
struct Step {
    enum Kind { Press, LatePress, Release, Start } kind;
    int keycode = 0;
};

struct RecorderCase {
    const char *name;
    std::vector<Step> steps;
    std::optional<Shortcut> expectedStored; // none: nothing stored
    bool stillMonitoring;
    bool messageAtEnd = false;
    std::optional<Shortcut> shownAfterFirstKey = std::nullopt;
};

Step press(int keycode)
{
    return { Step::Press, keycode };
}
Step release(int keycode)
{
    return { Step::Release, keycode };
}
Step latePress(int keycode)
{
    return { Step::LatePress, keycode };
}
Step start()
{
    return { Step::Start, 0 };
}
Shortcut mods(ModifierSet set, std::optional<qint64> key = std::nullopt)
{
    return { key ? std::optional<Key>(Key { *key }) : std::nullopt, std::move(set) };
}

class RecorderTimelineTest : public RecorderTest, public testing::WithParamInterface<RecorderCase> { };

TEST_P(RecorderTimelineTest, StoresWhatTheKeysSay)
{
    const RecorderCase &c = GetParam();
    ShortcutRecorder recorder(ShortcutName::dictation(), monitor, store);
    QList<std::optional<Shortcut>> shown;
    QObject::connect(
        &recorder, &ShortcutRecorder::currentShortcutChanged, [&] { shown << recorder.currentShortcut(); });
    bool started = false;
    for (const Step &step : c.steps) {
        if (step.kind == Step::Start) {
            recorder.startMonitoring();
            started = true;
            continue;
        }
        const auto answer = step.kind == Step::Press ? source.press(step.keycode)
            : step.kind == Step::LatePress           ? source.pressFromBeforeTheGrabs(step.keycode)
                                                     : source.release(step.keycode);
        // While the recording runs, no key reaches any application.
        if (started && recorder.isMonitoring()) {
            EXPECT_EQ(answer, true) << step.keycode;
        }
    }
    EXPECT_EQ(stored(), c.expectedStored);
    EXPECT_EQ(recorder.isMonitoring(), c.stillMonitoring);
    EXPECT_EQ(monitor.hasRecorderHandler(), c.stillMonitoring);
    EXPECT_EQ(source.grabs().wholeKeyboard, c.stillMonitoring);
    EXPECT_EQ(recorder.errorMessage().has_value(), c.messageAtEnd);
    if (c.messageAtEnd) {
        EXPECT_EQ(*recorder.errorMessage(), ShortcutRecorder::modifierRequiredMessage);
    }
    if (c.shownAfterFirstKey) {
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.first(), c.shownAfterFirstKey);
    }
    if (!c.stillMonitoring) {
        // The recording ended: the live values are cleared and the stored one reloaded.
        EXPECT_EQ(recorder.currentShortcut(), std::nullopt);
        EXPECT_TRUE(recorder.currentModifiers().empty());
        EXPECT_EQ(recorder.storedShortcut(), store.load(ShortcutName::dictation()));
    }
}

INSTANTIATE_TEST_SUITE_P(Timelines, RecorderTimelineTest,
    testing::Values(RecorderCase { "RightOptionAlone", { start(), press(altR), release(altR) },
                        mods({ M::RightOption }), false, false, mods({ M::RightOption }) },
        RecorderCase { "LeftCommandThenK", { start(), press(superL), press(keyK), release(keyK), release(superL) },
            mods({ M::LeftCommand }, 40), false },
        RecorderCase { "TheModifierReleasedFirstEndsWithBoth",
            { start(), press(shiftL), press(controlL), release(shiftL), release(controlL) },
            mods({ M::LeftShift, M::LeftControl }), false },
        RecorderCase { "AAloneIsRefused", { start(), press(keyA) }, std::nullopt, true, true },
        RecorderCase {
            "TheRefusedKeysReleaseKeepsTheMessage", { start(), press(keyA), release(keyA) }, std::nullopt, true, true },
        RecorderCase { "TheNextPressClearsTheMessage", { start(), press(keyA), release(keyA), press(controlL) },
            std::nullopt, true },
        RecorderCase { "AThenControlA", { start(), press(keyA), release(keyA), press(controlL), press(keyA) },
            mods({ M::LeftControl }, 0), false },
        RecorderCase { "F5Alone", { start(), press(keyF5) }, mods({}, 96), false },
        RecorderCase { "EscapeDoesNotCancel", { start(), press(escape) }, std::nullopt, true, true },
        RecorderCase {
            "AModifierHeldBeforeTheStartEndsNothing", { press(altR), start(), release(altR) }, std::nullopt, true },
        RecorderCase {
            "AKeyPressedBeforeTheStartIsNotBlamed", { start(), latePress(keyA), release(keyA) }, std::nullopt, true },
        RecorderCase { "NorStored", { start(), latePress(keyF5), release(keyF5) }, std::nullopt, true },
        RecorderCase { "ThenAnotherModifierRecords",
            { press(altR), start(), release(altR), press(controlL), release(controlL) }, mods({ M::LeftControl }),
            false }),
    [](const testing::TestParamInfo<RecorderCase> &info) { return std::string(info.param.name); });

TEST_F(RecorderTest, ObserversHearOnlyRealChanges)
{
    ShortcutRecorder recorder(ShortcutName::dictation(), monitor, store);
    QSignalSpy monitoring(&recorder, &ShortcutRecorder::isMonitoringChanged);
    QSignalSpy storedChanges(&recorder, &ShortcutRecorder::storedShortcutChanged);
    recorder.startMonitoring();
    recorder.startMonitoring();
    EXPECT_EQ(monitoring.count(), 1);
    // The shortcut already stored: the recording ends, the stored value does not change.
    source.press(altR);
    source.release(altR);
    EXPECT_EQ(monitoring.count(), 2);
    EXPECT_EQ(storedChanges.count(), 0);
    recorder.setCurrentModifiers({});
    recorder.setErrorMessage(std::nullopt);
    EXPECT_EQ(monitoring.count(), 2);
}

TEST_F(RecorderTest, StoringPostsTheChangeWithTheName)
{
    QStringList changed;
    QObject::connect(&notifications, &NotificationCenter::posted, [&](const QString &name, const QVariantMap &info) {
        if (name == Notifications::shortcutDidChange)
            changed << info.value(QStringLiteral("shortcutName")).toString();
    });
    ShortcutRecorder recorder(ShortcutName::showLastQuickFix(), monitor, store);
    EXPECT_EQ(recorder.storedShortcut(), std::nullopt);
    recorder.startMonitoring();
    source.press(controlL);
    source.press(keyK);
    EXPECT_EQ(changed, QStringList { "showLastQuickFix" });
    EXPECT_EQ(recorder.storedShortcut(), mods({ M::LeftControl }, 40));
}

TEST_F(RecorderTest, StartingARecordingStopsTheOtherOne)
{
    ShortcutRecorder first(ShortcutName::dictation(), monitor, store);
    ShortcutRecorder second(ShortcutName::assistantMode(), monitor, store);
    first.startMonitoring();
    second.startMonitoring();
    EXPECT_FALSE(first.isMonitoring());
    EXPECT_TRUE(second.isMonitoring());
    EXPECT_TRUE(second.holdsHook());
    source.press(controlL);
    source.release(controlL);
    EXPECT_EQ(stored(ShortcutName::assistantMode()), mods({ M::LeftControl }));
    EXPECT_EQ(stored(ShortcutName::dictation()), std::nullopt);
}

TEST_F(RecorderTest, AClosingControlLeavesAnotherOnesRecordingAlone)
{
    ShortcutRecorder recording(ShortcutName::dictation(), monitor, store);
    {
        auto idle = std::make_unique<ShortcutRecorder>(ShortcutName::quickFix(), monitor, store);
        recording.startMonitoring();
        idle.reset();
    }
    EXPECT_TRUE(recording.holdsHook());
    EXPECT_TRUE(source.grabs().wholeKeyboard);
    source.press(altR);
    source.release(altR);
    EXPECT_FALSE(recording.isMonitoring());
    EXPECT_EQ(stored(), mods({ M::RightOption }));
}

TEST_F(RecorderTest, EveryEndOfARecordingReleasesTheKeyboard)
{
    // A valid shortcut.
    ShortcutRecorder recorder(ShortcutName::dictation(), monitor, store);
    recorder.startMonitoring();
    EXPECT_TRUE(source.grabs().wholeKeyboard);
    source.press(keyF5);
    EXPECT_FALSE(source.grabs().wholeKeyboard);
    // The recorder's destruction (a settings window closed mid-recording).
    auto closing = std::make_unique<ShortcutRecorder>(ShortcutName::dictation(), monitor, store);
    closing->startMonitoring();
    EXPECT_TRUE(source.grabs().wholeKeyboard);
    closing.reset();
    EXPECT_FALSE(monitor.hasRecorderHandler());
    EXPECT_FALSE(source.grabs().wholeKeyboard);
    EXPECT_EQ(source.press(keyA), false);
    source.release(keyA);
}

TEST_F(RecorderTest, TheCoordinatorStoppingReleasesTheKeyboardAndNoHandlerRunsMeanwhile)
{
    test::ManualClock clock;
    test::CountingCharacterPaletteTerminator palette;
    ShortcutCoordinator coordinator { store, defaults, notifications, clock, monitor, palette };
    int starts = 0;
    ShortcutCoordinator::Handlers handlers;
    handlers.isRecording = [] { return false; };
    handlers.onDictationStartRequested = [&] { ++starts; };
    coordinator.start(handlers);
    ShortcutRecorder recorder(ShortcutName::assistantMode(), monitor, store);
    recorder.startMonitoring();
    // The dictation shortcut while recording starts nothing.
    EXPECT_EQ(source.press(altR), true);
    EXPECT_EQ(starts, 0);
    coordinator.stop();
    EXPECT_FALSE(monitor.hasRecorderHandler());
    EXPECT_FALSE(source.grabs().wholeKeyboard);
}

} // namespace
