#include "shortcuts/ShortcutIntentEngine.h"

#include "support/QtPrinters.h"
#include "support/TestCase.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace std::chrono_literals;
using M = ModifierKey;
using Activation = ShortcutActivationBinding::Activation;

namespace {

ShortcutChord chordOf(ModifierSet modifiers, std::optional<qint64> key = std::nullopt)
{
    return ShortcutChord(Shortcut { key ? std::optional<Key>(Key { *key }) : std::nullopt, std::move(modifiers) });
}

// The fresh-install bindings.
ShortcutBindings defaults()
{
    ShortcutBindings b;
    b.dictationChord = chordOf({ M::RightOption });
    b.assistantChord = chordOf({ M::RightOption, M::RightCommand });
    b.openChatBinding = ShortcutActivationBinding { chordOf({ M::RightCommand }), Activation::DoubleTap };
    b.quickFixBinding = ShortcutActivationBinding { chordOf({ M::RightShift }), Activation::DoubleTap };
    return b;
}

// One step of a timeline: at `ms`, a key goes down or up, or only the timer fires ("advance").
struct Step {
    int ms;
    const char *action; // "down", "up" or "advance"
    const char *what; // a modifier's stored name or a decimal key code; unused for "advance"
    QStringList expected;
};

struct Timeline {
    const char *name;
    std::vector<Step> steps;
    std::function<ShortcutBindings()> bindings = defaults;
    bool canUseAssistantMode = true;
    bool canUseQuickFix = true;
    bool autoSubmit = true;
};

// Keeps what is held and makes events with their before and after sets.
class Keyboard {
public:
    ShortcutKeyEvent press(const QString &what, bool down)
    {
        ShortcutKeyEvent event;
        event.previousModifiers = m_modifiers;
        event.previousKeys = m_keys;
        if (const auto m = fromRawValue<ModifierKey>(what)) {
            event.kind = down ? ShortcutKeyEvent::Kind::ModifierDown : ShortcutKeyEvent::Kind::ModifierUp;
            event.modifier = *m;
            down ? void(m_modifiers.insert(*m)) : void(m_modifiers.erase(*m));
        } else {
            event.kind = down ? ShortcutKeyEvent::Kind::KeyDown : ShortcutKeyEvent::Kind::KeyUp;
            event.keyCode = what.toLongLong();
            down ? void(m_keys.insert(event.keyCode)) : void(m_keys.erase(event.keyCode));
        }
        event.currentModifiers = m_modifiers;
        event.currentKeys = m_keys;
        return event;
    }

private:
    ModifierSet m_modifiers;
    std::set<qint64> m_keys;
};

QStringList names(const QList<ShortcutIntent> &intents)
{
    QStringList out;
    for (const auto &i : intents)
        out << i.name();
    return out;
}

} // namespace

class ShortcutIntentEngineTimelineTest : public ::testing::TestWithParam<Timeline> { };

TEST_P(ShortcutIntentEngineTimelineTest, GivesTheIntentsOfEachStep)
{
    const Timeline &t = GetParam();
    ShortcutIntentEngine engine(t.bindings());
    ShortcutRuntimeContext context { false, t.canUseAssistantMode, t.canUseQuickFix, t.autoSubmit };
    Keyboard keyboard;
    const Duration origin = 1000h; // any clock's reading; only differences count
    for (const Step &step : t.steps) {
        const Duration now = origin + std::chrono::milliseconds(step.ms);
        const QString action = QString::fromLatin1(step.action);
        const QList<ShortcutIntent> intents = action == u"advance"
            ? engine.advance(now)
            : engine.handle(keyboard.press(QString::fromLatin1(step.what), action == u"down"), now, context);
        EXPECT_EQ(names(intents), step.expected)
            << "at " << step.ms << " ms " << step.action << " " << (step.what ? step.what : "");
        // A recording runs from a start intent to a stop intent, as the app's would.
        for (const auto &i : intents) {
            using K = ShortcutIntent::Kind;
            if (i.kind == K::StartDictation || i.kind == K::StartAssistant)
                context.isRecording = true;
            if (i.kind == K::StopDictation || i.kind == K::StopAssistant || i.kind == K::StopDictationHandsFree
                || i.kind == K::StopAssistantHandsFree)
                context.isRecording = false;
        }
    }
}

namespace {

const QStringList none;
const QStringList start { "startDictation" };
const QStringList stop { "stopDictation" };
const QStringList handsFree { "enterDictationHandsFree" };

// The fresh-install bindings with dictation on one key instead of Right Option.
std::function<ShortcutBindings()> dictationOnKey(qint64 code)
{
    return [code] {
        ShortcutBindings b = defaults();
        b.dictationChord = chordOf({}, code);
        return b;
    };
}

ShortcutBindings withShowLastQuickFixOnF6()
{
    ShortcutBindings b = defaults();
    b.showLastQuickFixChord = chordOf({}, 97);
    return b;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Timelines, ShortcutIntentEngineTimelineTest,
    ::testing::Values(
        // Hold and tap.
        Timeline { "tapStopsAtTheDeadline",
            { { 0, "down", "rightOption", start }, { 100, "up", "rightOption", none },
                { 290, "advance", nullptr, none }, { 299, "advance", nullptr, none }, { 300, "advance", nullptr, stop },
                { 400, "advance", nullptr, none } } },
        Timeline { "holdThenRelease",
            { { 0, "down", "rightOption", start }, { 5000, "up", "rightOption", none },
                { 5250, "advance", nullptr, stop } } },
        Timeline { "typingWhileHeldChangesNothing",
            { { 0, "down", "rightOption", start }, { 50, "down", "0", none }, { 60, "up", "0", none },
                { 70, "down", "leftShift", none }, { 80, "up", "leftShift", none }, { 100, "up", "rightOption", none },
                { 300, "advance", nullptr, stop } } },
        Timeline { "autoRepeatOfAHeldChordDoesNothing",
            { { 0, "down", "96", start }, { 500, "down", "96", none }, { 900, "up", "96", none },
                { 1100, "advance", nullptr, stop } },
            dictationOnKey(96) },
        // Double tap and hands-free.
        Timeline { "secondPressInsideTheWindow",
            { { 0, "down", "rightOption", start }, { 100, "up", "rightOption", none },
                { 250, "down", "rightOption", handsFree }, { 300, "up", "rightOption", none },
                { 1000, "advance", nullptr, none },
                { 2000, "down", "rightOption", { "stopDictationHandsFree(autoSubmit: false)" } } } },
        Timeline { "secondPressAfterTheWindowBeforeTheTimer",
            { { 0, "down", "rightOption", start }, { 100, "up", "rightOption", none },
                { 310, "down", "rightOption", { "stopDictation", "startDictation" } } } },
        Timeline { "secondPressAtTheDeadline",
            { { 0, "down", "rightOption", start }, { 100, "up", "rightOption", none },
                { 300, "down", "rightOption", { "stopDictation", "startDictation" } } } },
        Timeline { "secondPressJustBeforeTheDeadline",
            { { 0, "down", "rightOption", start }, { 100, "up", "rightOption", none },
                { 299, "down", "rightOption", handsFree } } },
        Timeline { "handsFreeEndsWithReturnAndAutoSubmit",
            { { 0, "down", "rightOption", start }, { 50, "up", "rightOption", none },
                { 100, "down", "rightOption", handsFree }, { 150, "up", "rightOption", none },
                { 900, "down", "36", { "stopDictationHandsFree(autoSubmit: true)" } }, { 950, "up", "36", none } } },
        Timeline { "returnDoesNothingWithoutAutoSubmit",
            { { 0, "down", "rightOption", start }, { 50, "up", "rightOption", none },
                { 100, "down", "rightOption", handsFree }, { 150, "up", "rightOption", none },
                { 900, "down", "36", none }, { 950, "up", "36", none },
                { 1000, "down", "rightOption", { "stopDictationHandsFree(autoSubmit: false)" } } },
            defaults, true, true, false },
        Timeline { "returnInTheChordEndsWithoutAutoSubmit",
            { { 0, "down", "36", start }, { 50, "up", "36", none }, { 100, "down", "36", handsFree },
                { 150, "up", "36", none }, { 900, "down", "36", { "stopDictationHandsFree(autoSubmit: false)" } } },
            dictationOnKey(36) },
        Timeline { "handsFreeIgnoresOtherEventsAndBindings",
            { { 0, "down", "rightOption", start }, { 50, "up", "rightOption", none },
                { 100, "down", "rightOption", handsFree }, { 150, "up", "rightOption", none },
                { 200, "down", "0", none }, { 210, "up", "0", none },
                // A double tap of Right Command would open chat outside hands-free.
                { 300, "down", "rightCommand", none }, { 320, "up", "rightCommand", none },
                { 340, "down", "rightCommand", none }, { 360, "up", "rightCommand", none },
                { 400, "down", "leftShift", none }, { 410, "up", "leftShift", none },
                { 2000, "advance", nullptr, none } } },
        Timeline { "autoRepeatOfTheSecondPressKeepsHandsFree",
            { { 0, "down", "96", start }, { 50, "up", "96", none }, { 100, "down", "96", handsFree },
                { 600, "down", "96", none }, { 650, "down", "96", none }, { 700, "up", "96", none },
                { 900, "down", "96", { "stopDictationHandsFree(autoSubmit: false)" } } },
            dictationOnKey(96) },
        // The assistant chord over the dictation chord.
        Timeline { "secondModifierJoiningPromotes",
            { { 0, "down", "rightOption", start }, { 100, "down", "rightCommand", { "promoteToAssistant" } },
                { 500, "up", "rightCommand", none }, { 700, "advance", nullptr, { "stopAssistant" } },
                // Right Option still held starts nothing; it has to go down again.
                { 800, "up", "rightOption", none }, { 900, "down", "rightOption", start } } },
        Timeline { "assistantChordFirst",
            { { 0, "down", "rightCommand", none }, { 50, "down", "rightOption", { "startAssistant" } },
                { 500, "up", "rightOption", none }, { 550, "down", "rightOption", { "enterAssistantHandsFree" } },
                { 600, "up", "rightOption", none }, { 650, "up", "rightCommand", none },
                { 2000, "down", "rightCommand", { "stopAssistantHandsFree" } } } },
        Timeline { "promotingFromPendingStop",
            { { 0, "down", "rightOption", start }, { 100, "up", "rightOption", none },
                { 150, "down", "rightCommand", none }, { 200, "down", "rightOption", { "promoteToAssistant" } } } },
        Timeline { "assistantNotAllowedActsAsKeys",
            { { 0, "down", "rightOption", start }, { 100, "down", "rightCommand", none },
                { 200, "up", "rightCommand", none }, { 300, "up", "rightOption", none },
                { 500, "advance", nullptr, stop }, { 600, "down", "rightCommand", none },
                { 650, "up", "rightCommand", none }, { 700, "down", "rightCommand", none } },
            defaults, false },
        // Open chat, quick fix and the last quick fix.
        Timeline { "openChatOnADoubleTap",
            { { 0, "down", "rightCommand", none }, { 50, "up", "rightCommand", none },
                { 200, "down", "rightCommand", { "openChat" } }, { 250, "up", "rightCommand", none } } },
        Timeline { "openChatDoubleTapTooSlow",
            { { 0, "down", "rightCommand", none }, { 50, "up", "rightCommand", none },
                { 251, "down", "rightCommand", none }, { 300, "up", "rightCommand", none },
                { 450, "down", "rightCommand", { "openChat" } } } },
        Timeline { "combinedChordNeedsOneMoreCleanTap",
            { { 0, "down", "rightCommand", none }, { 50, "down", "0", none }, { 80, "up", "0", none },
                { 100, "up", "rightCommand", none }, { 150, "down", "rightCommand", none },
                { 200, "up", "rightCommand", none }, { 250, "down", "rightCommand", { "openChat" } } } },
        Timeline { "shiftHeldDuringTheTapsGivesNothing",
            { { 0, "down", "leftShift", none }, { 10, "down", "rightCommand", none },
                { 50, "up", "rightCommand", none }, { 100, "down", "rightCommand", none },
                { 150, "up", "rightCommand", none } } },
        Timeline { "keyTypedBetweenTheTapsGivesNothing",
            { { 0, "down", "rightCommand", none }, { 50, "up", "rightCommand", none }, { 80, "down", "0", none },
                { 90, "up", "0", none }, { 120, "down", "rightCommand", none } } },
        Timeline { "quickFixOnADoubleTapOfRightShift",
            { { 0, "down", "rightShift", none }, { 50, "up", "rightShift", none },
                { 100, "down", "rightShift", { "quickFix" } } } },
        Timeline { "quickFixNotAllowed",
            { { 0, "down", "rightShift", none }, { 50, "up", "rightShift", none },
                { 100, "down", "rightShift", none } },
            defaults, true, false },
        Timeline { "noOpenChatOrQuickFixWhileRecording",
            { { 0, "down", "leftOption", none }, { 10, "down", "rightOption", start },
                { 20, "down", "rightShift", none }, { 30, "up", "rightShift", none },
                { 40, "down", "rightShift", none } } },
        Timeline { "quickFixIdenticalToOpenChatNeverFires",
            { { 0, "down", "rightCommand", none }, { 50, "up", "rightCommand", none },
                { 100, "down", "rightCommand", { "openChat" } }, { 150, "up", "rightCommand", none } },
            [] {
                ShortcutBindings b = defaults();
                b.quickFixBinding = b.openChatBinding;
                return b;
            } },
        Timeline { "quickFixSinglePressBesideOpenChatDoubleTap",
            { { 0, "down", "rightCommand", { "quickFix" } }, { 50, "up", "rightCommand", none },
                { 100, "down", "rightCommand", { "openChat" } } },
            [] {
                ShortcutBindings b = defaults();
                b.quickFixBinding = ShortcutActivationBinding { chordOf({ M::RightCommand }), Activation::SinglePress };
                return b;
            } },
        Timeline { "showLastQuickFixEvenWithoutQuickFix",
            { { 0, "down", "97", { "showLastQuickFix" } }, { 50, "up", "97", none },
                { 100, "down", "97", { "showLastQuickFix" } } },
            withShowLastQuickFixOnF6, true, false },
        Timeline { "showLastQuickFixNotWhileRecording",
            { { 0, "down", "rightOption", start }, { 50, "down", "97", none } }, withShowLastQuickFixOnF6 },
        Timeline { "emptyChordsNeverFire",
            { { 0, "down", "rightOption", none }, { 50, "up", "rightOption", none },
                { 100, "down", "rightOption", none }, { 150, "down", "0", none } },
            [] {
                ShortcutBindings b;
                b.dictationChord = ShortcutChord();
                b.assistantChord = ShortcutChord();
                b.openChatBinding = ShortcutActivationBinding { ShortcutChord(), Activation::DoubleTap };
                b.quickFixBinding = ShortcutActivationBinding { ShortcutChord(), Activation::SinglePress };
                b.showLastQuickFixChord = ShortcutChord();
                return b;
            } },
        // Caps Lock on is no other key held: the double tap still counts.
        Timeline { "capsLockOnDoesNotSpoilADoubleTap",
            { { 0, "down", "capsLock", none }, { 100, "down", "rightCommand", none },
                { 150, "up", "rightCommand", none }, { 250, "down", "rightCommand", { "openChat" } } } },
        Timeline { "fnPairing",
            { { 0, "down", "function", start }, { 50, "down", "leftControl", { "promoteToAssistant" } },
                { 100, "up", "leftControl", none }, { 300, "advance", nullptr, { "stopAssistant" } },
                { 400, "up", "function", none }, { 500, "down", "leftControl", none },
                { 550, "up", "leftControl", none }, { 600, "down", "leftControl", { "openChat" } } },
            [] {
                ShortcutBindings b;
                b.dictationChord = chordOf({ M::Function });
                b.assistantChord = chordOf({ M::Function, M::LeftControl });
                b.openChatBinding = ShortcutActivationBinding { chordOf({ M::LeftControl }), Activation::DoubleTap };
                b.quickFixBinding = ShortcutActivationBinding { chordOf({ M::LeftShift }), Activation::DoubleTap };
                return b;
            } }),
    test::CaseName());

TEST(ShortcutIntentEngineTest, PendingStopDeadlineAndReset)
{
    ShortcutIntentEngine engine(defaults());
    Keyboard keyboard;
    const ShortcutRuntimeContext context { false, true, true, true };
    EXPECT_EQ(engine.doubleTapThreshold(), Duration(200ms));
    EXPECT_FALSE(engine.pendingStopDeadline());
    engine.handle(keyboard.press(QStringLiteral("rightOption"), true), Duration(10s), context);
    EXPECT_EQ(engine.session().kind, ShortcutIntentEngine::Session::Kind::DictationHold);
    EXPECT_FALSE(engine.pendingStopDeadline());
    engine.handle(keyboard.press(QStringLiteral("rightOption"), false), Duration(11s), context);
    EXPECT_EQ(engine.pendingStopDeadline(), Duration(11s + 200ms));

    engine.reset();
    EXPECT_EQ(engine.session(), ShortcutIntentEngine::Session());
    EXPECT_EQ(engine.doubleTapState(), ShortcutIntentEngine::DoubleTapState());
    EXPECT_EQ(engine.bindings(), defaults());
    EXPECT_TRUE(engine.advance(Duration(20s)).isEmpty());
}

TEST(ShortcutChordTest, SatisfiedNewlyPressedAndReleased)
{
    const ShortcutChord chord = chordOf({ M::RightOption, M::RightCommand });
    Keyboard keyboard;
    const auto first = keyboard.press(QStringLiteral("rightOption"), true);
    EXPECT_FALSE(chord.isNewlyPressed(first));
    const auto second = keyboard.press(QStringLiteral("rightCommand"), true);
    EXPECT_TRUE(chord.isNewlyPressed(second));
    const auto extra = keyboard.press(QStringLiteral("0"), true);
    EXPECT_TRUE(chord.isSatisfied(extra.after())); // other keys held as well do not matter
    EXPECT_FALSE(chord.isNewlyPressed(extra));
    const auto release = keyboard.press(QStringLiteral("rightOption"), false);
    EXPECT_TRUE(chord.isReleased(release));
    EXPECT_FALSE(ShortcutChord().isNewlyPressed(second));
    EXPECT_FALSE(ShortcutChord().isReleased(release));
    EXPECT_TRUE(ShortcutChord().isSatisfied({}));
}
