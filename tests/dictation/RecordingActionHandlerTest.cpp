// The action handler on the fakes: a scripted text field that reacts to the posted keys as an
// editor would, the in-memory pasteboard, the manual clock and the recording assistant.
#include "dictation/RecordingActionHandler.h"

#include "platform/AccessibilityClient.h"
#include "support/FakeAccessibilityClient.h"
#include "support/FakeAssistantHandoff.h"
#include "support/FakeKeyEventPoster.h"
#include "support/InMemoryPasteboard.h"
#include "support/ManualClock.h"
#include "support/TestCase.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

using Event = FakeKeyEventPoster::Event;
using Key = KeyEventPoster::Key;

// One expected stroke: a key or chord, or typed text, at a time from the start in ms.
struct Stroke {
    Event::Kind kind;
    Key key = Key::V;
    QString text;
    int atMs = 0;
    friend bool operator==(const Stroke &, const Stroke &) = default;
};
Stroke chord(Key key, int atMs)
{
    return { Event::Kind::Chord, key, {}, atMs };
}
Stroke key(Key key, int atMs)
{
    return { Event::Kind::Key, key, {}, atMs };
}
Stroke typed(const QString &text, int atMs)
{
    return { Event::Kind::Text, Key::V, text, atMs };
}
QList<Stroke> backspaces(int count, int atMs)
{
    return QList<Stroke>(count, key(Key::BackSpace, atMs));
}

void PrintTo(const Stroke &s, std::ostream *os)
{
    *os << "{" << int(s.kind) << "," << int(s.key) << ",\"" << s.text.toStdString() << "\"," << s.atMs << "}";
}

class HandlerRig {
public:
    HandlerRig()
    {
        field->value = QString();
        field->selectedRange = TextRange { 0, 0 };
        snapshot.client = &client;
        snapshot.processIdentifier = 42;
        snapshot.focusedElement = handle(field);
        pasteboard.otherApplicationWrites({ []() {
            PasteboardItem item;
            item.set(PasteboardType::string, "user's text");
            return item;
        }() });
        poster.setOnPosted([this](const Event &event) { react(event); });
    }

    void setField(const QString &text)
    {
        field->value = text;
        field->selectedRange = TextRange { text.size(), 0 };
    }
    QString fieldText() const { return field->value.value_or(QString()); }

    QList<Stroke> strokes() const
    {
        QList<Stroke> out;
        for (const Event &e : poster.events())
            out << Stroke { e.kind, e.kind == Event::Kind::Text ? Key::V : e.key, e.text,
                int(std::chrono::duration_cast<std::chrono::milliseconds>(e.at - start).count()) };
        return out;
    }

    template <typename T> T drive(QCoro::Task<T> &task, Duration atLeast = 0ms)
    {
        const Duration until = clock.continuousNow() + atLeast;
        for (int step = 0; step < 5000; ++step) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            QCoreApplication::processEvents();
            if (task.isReady() && clock.continuousNow() >= until)
                break;
            clock.advance(1ms);
        }
        EXPECT_TRUE(task.isReady());
        return QCoro::waitFor(std::move(task));
    }

    ManualClock clock;
    InMemoryPasteboard pasteboard;
    FakeKeyEventPoster poster { clock };
    PasteEngine engine { pasteboard, poster, clock };
    FakeAssistantHandoff assistant;
    RecordingActionHandler handler { engine, poster, clock, assistant };
    FakeAccessibilityClient client;
    std::shared_ptr<FakeElement> field = makeFakeElement(AccessibilityRole::textField);
    PasteTargetSnapshot snapshot;
    bool targetReads = true;
    Duration start = clock.continuousNow();

private:
    // The field as an editor changes it: Backspace, the paste over the selection, typing.
    void react(const Event &event)
    {
        QString text = fieldText();
        TextRange range = field->selectedRange.value_or(TextRange { text.size(), 0 });
        auto insert = [&](const QString &inserted) {
            text.replace(range.location, range.length, inserted);
            range = { range.location + inserted.size(), 0 };
        };
        if (event.kind == Event::Kind::Key && event.key == Key::BackSpace) {
            if (range.length > 0)
                insert(QString());
            else if (range.location > 0) {
                text.remove(range.location - 1, 1);
                range = { range.location - 1, 0 };
            }
        } else if (event.kind == Event::Kind::Chord && event.key == Key::V && targetReads) {
            insert(QString::fromUtf8(pasteboard.readAsApplication(PasteboardType::string, 42).value_or("")));
        } else if (event.kind == Event::Kind::Text) {
            insert(event.text);
        } else {
            return;
        }
        field->value = text;
        field->selectedRange = range;
    }
};

struct DictationCase {
    const char *name;
    QString field;
    QString processed;
    std::optional<int> deleteBefore;
    std::optional<QString> sent;
    std::optional<RetroactiveEditPayload> retro;
    bool targetReads = true;
    bool autoSubmit = false;
    bool noSelectionInPlace = false; // the field refuses a selection: no in-place edit
    QList<Stroke> strokes;
    bool success = true;
    bool serverDeletionRejected = false;
    QString outcomeText;
    QString fieldAfter;
};

class HandleDictationTest : public ::testing::TestWithParam<DictationCase> { };

TEST_P(HandleDictationTest, PostsTheStrokesAtTheirTimes)
{
    const DictationCase &c = GetParam();
    HandlerRig rig;
    rig.setField(c.field);
    rig.targetReads = c.targetReads;
    if (c.noSelectionInPlace)
        rig.field->failing << QStringLiteral("setSelectedTextRange");
    RecordingSessionResult result;
    result.transcript = c.processed;
    result.processedTranscript = c.processed;
    result.deleteBefore = c.deleteBefore;
    result.sentPrecedingContext = c.sent;
    result.retroactiveEdit = c.retro;
    AppContext context;
    context.pasteTargetSnapshot = rig.snapshot;
    auto task = rig.handler.handleDictation(result, context, c.autoSubmit);
    const PasteOutcome outcome = rig.drive(task, 1s);
    EXPECT_EQ(rig.strokes(), c.strokes);
    EXPECT_EQ(outcome.success, c.success);
    EXPECT_EQ(outcome.serverDeletionRejected, c.serverDeletionRejected);
    EXPECT_EQ(outcome.text, c.outcomeText);
    EXPECT_TRUE(outcome.targetSnapshot.has_value());
    EXPECT_EQ(rig.fieldText(), c.fieldAfter);
    // A paste that lands reads the field only where the client may run it off the GUI thread.
    if (c.success && !c.retro) {
        EXPECT_EQ(rig.client.callsOutsideBatches(), 0);
    }
}

const QString twentyFour = QStringLiteral("abcdefghijklmnopqrst xyz"); // target 20 + suffix 4

INSTANTIATE_TEST_SUITE_P(Cases, HandleDictationTest,
    ::testing::Values(DictationCase { "noDeletionPastesAtOnce", "Hello", " world", 0, "Hello", {}, true, false, false,
                          { chord(Key::V, 0) }, true, false, " world", "Hello world" },
        DictationCase { "threeBackspacesThenThePasteAndReturn", "Hello wor", "world.", 3, "Hello wor", {}, true, true,
            false, backspaces(3, 0) << chord(Key::V, 15) << key(Key::Return, 165), true, false, "world.",
            "Hello world." },
        DictationCase { "aFailedPasteTypesTheDeletedBackAndNoReturn", "Hello wor", "world.", 3, "Hello wor", {}, false,
            true, false, backspaces(3, 0) << chord(Key::V, 15) << typed("wor", 815), false, false, "world.",
            "Hello wor" },
        DictationCase { "aDeletionOfTheWholeFieldIsNotTypedBack", "abc", "xyz", 3, "abc", {}, false, false, false,
            backspaces(3, 0) << chord(Key::V, 15), false, false, "xyz", "" },
        DictationCase { "aRejectedServerDeletionIsReported", "Hello", " there", 6, "Other", {}, true, false, false,
            { chord(Key::V, 0) }, true, true, " there", "Hello there" },
        DictationCase { "retroactiveTwentyFourCharactersByBackspace", QStringLiteral("I said ") + twentyFour, "", 0, {},
            RetroactiveEditPayload { "abcdefghijklmnopqrst", "ABC", " xyz" }, true, false, true,
            backspaces(24, 0) << chord(Key::V, 15), true, false, "ABC xyz", "I said ABC xyz" },
        DictationCase { "retroactiveTwentyFiveCharactersFallsBack", QStringLiteral("I said u") + twentyFour, "", 0, {},
            RetroactiveEditPayload { "uabcdefghijklmnopqrst", "ABC", " xyz" }, true, false, true, {}, false, false,
            "ABC", QStringLiteral("I said u") + twentyFour },
        DictationCase { "retroactiveSuffixWithACarriageReturnFallsBack", "I met Jon\rok", "", 0, {},
            RetroactiveEditPayload { "Jon", "John", "\rok" }, true, false, true, {}, false, false, "John",
            "I met Jon\rok" },
        DictationCase { "retroactiveInPlaceThenTheCaretAndReturn", "I met Jon today", "", 0, {},
            RetroactiveEditPayload { "Jon", "John", " today" }, true, true, false,
            { chord(Key::V, 15), key(Key::Return, 190) }, true, false, "John", "I met John today" }),
    CaseName());

TEST(RecordingActionHandlerTest, InPlaceEditPutsTheCaretBackAfterTheSuffix)
{
    HandlerRig rig;
    rig.setField(QStringLiteral("I met Jon today"));
    RecordingSessionResult result;
    result.retroactiveEdit = RetroactiveEditPayload { "Jon", "John", " today" };
    AppContext context;
    context.pasteTargetSnapshot = rig.snapshot;
    auto task = rig.handler.handleDictation(result, context, false);
    EXPECT_TRUE(rig.drive(task).success);
    EXPECT_EQ(rig.field->selectedRange, (TextRange { 16, 0 }));
}

TEST(RecordingActionHandlerTest, WithoutAPasteTargetThePlanJoinsAndPastes)
{
    HandlerRig rig;
    RecordingSessionResult result;
    result.processedTranscript = QStringLiteral("Hello.");
    result.deleteBefore = 2;
    auto task = rig.handler.handleDictation(result, AppContext {}, false);
    const PasteOutcome outcome = rig.drive(task);
    EXPECT_EQ(rig.strokes(), (QList<Stroke> { chord(Key::V, 0) }));
    EXPECT_TRUE(outcome.serverDeletionRejected);
    EXPECT_FALSE(outcome.targetSnapshot);
}

TEST(RecordingActionHandlerTest, ADictationIntoATerminalIsSpacedFromTheTextBeforeItsCursor)
{
    // The terminal's screen shows what the shell echoed; the pasted text lands at the cursor.
    HandlerRig rig;
    rig.field->role = AccessibilityRole::terminal;
    rig.field->readOnly = true;
    rig.setField(QStringLiteral("$ echo start"));
    RecordingSessionResult result;
    result.processedTranscript = QStringLiteral("Hello from Pelko.");
    result.sentPrecedingContext = QStringLiteral("$ echo start");
    AppContext context;
    context.pasteTargetSnapshot = rig.snapshot;
    auto task = rig.handler.handleDictation(result, context, false);
    const PasteOutcome outcome = rig.drive(task, 1s);
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.text, QStringLiteral(" Hello from Pelko."));
    EXPECT_EQ(rig.fieldText(), QStringLiteral("$ echo start Hello from Pelko."));
}

TEST(RecordingActionHandlerTest, ASelectionInTheFieldIsSeen)
{
    HandlerRig rig;
    rig.setField(QStringLiteral("Hello"));
    EXPECT_FALSE(RecordingActionHandler::targetHasSelection(rig.snapshot));
    rig.field->selectedRange = TextRange { 1, 2 };
    EXPECT_TRUE(RecordingActionHandler::targetHasSelection(rig.snapshot));
    EXPECT_FALSE(RecordingActionHandler::targetHasSelection(std::nullopt));
}

struct AssistantCase {
    const char *name;
    bool panelVisible;
    QString transcript;
    QString processed;
    QList<FakeAssistantHandoff::ToolRun> toolRuns;
    QList<FakeAssistantHandoff::Request> requests;
    bool outcome = false;
};

class HandleAssistantTest : public ::testing::TestWithParam<AssistantCase> { };

TEST_P(HandleAssistantTest, RunsALocalToolOrGoesToTheConversation)
{
    const AssistantCase &c = GetParam();
    HandlerRig rig;
    rig.assistant.panelVisible = c.panelVisible;
    rig.assistant.typeToolSucceeds = true;
    RecordingSessionResult result;
    result.mode = RecordingMode::Assistant;
    result.transcript = c.transcript;
    result.processedTranscript = c.processed;
    AppContext context;
    context.selectedText = QStringLiteral("  picked  ");
    context.pasteTargetSnapshot = rig.snapshot;
    auto task = rig.handler.handleAssistantMode(result, context);
    const std::optional<PasteOutcome> outcome = rig.drive(task);
    EXPECT_EQ(rig.assistant.toolRuns, c.toolRuns);
    EXPECT_EQ(rig.assistant.requests, c.requests);
    EXPECT_EQ(outcome.has_value(), c.outcome);
}

QString nested(int depth)
{
    return QStringLiteral("{\"tool_name\":\"type\",\"tool_arguments\":") + QString(depth, QLatin1Char('['))
        + QString(depth, QLatin1Char(']')) + QLatin1Char('}');
}

const QString createTodo = QStringLiteral(R"({"tool_name":"create_todo","tool_arguments":{"text":"Buy milk"}})");

INSTANTIATE_TEST_SUITE_P(Cases, HandleAssistantTest,
    ::testing::Values(
        AssistantCase { "todoWithSpacesAround", false, "raw", QStringLiteral("  ") + createTodo + QStringLiteral(" \n"),
            { { "create_todo", "Buy milk", true } }, {}, false },
        AssistantCase { "typeBetweenWords", false, "raw",
            QStringLiteral(R"(Sure: {"tool_name":"type","tool_arguments":"hello"} done)"),
            { { "type", "hello", true } }, {}, true },
        AssistantCase { "theMessageWhenContentIsANumber", false, "raw",
            QStringLiteral(R"({"tool_name":"create_todo","tool_arguments":{"content":3,"message":"Call Ann"}})"),
            { { "create_todo", "Call Ann", true } }, {}, false },
        AssistantCase { "argumentsOfAnotherTypeAreAbsent", false, "raw",
            QStringLiteral(R"({"tool_name":"create_todo","tool_arguments":[1,2]})"),
            { { "create_todo", std::nullopt, true } }, {}, false },
        AssistantCase {
            "closingBeforeOpening", false, "raw words", "} then {", {}, { { "raw words", "picked", false } }, false },
        AssistantCase {
            "panelVisibleTakesEverything", true, "raw", createTodo, {}, { { createTodo, "picked", true } }, false },
        AssistantCase { "emptyTranscriptSendsTheProcessedText", false, "", "just words", {},
            { { "just words", "picked", false } }, false },
        AssistantCase { "brokenJSON", false, "raw", R"({"tool_name": })", {}, { { "raw", "picked", false } }, false },
        AssistantCase { "deeplyNestedJSON", false, "raw", nested(5000), {}, { { "raw", "picked", false } }, false },
        AssistantCase { "hugeJSONStillParses", false, "raw",
            QStringLiteral(R"({"tool_name":"create_todo","tool_arguments":")") + QString(2000000, QLatin1Char('a'))
                + QStringLiteral("\"}"),
            { { "create_todo", QString(2000000, QLatin1Char('a')), true } }, {}, false },
        AssistantCase {
            "aTopLevelThatIsNoObject", false, "raw", R"("tool_name")", {}, { { "raw", "picked", false } }, false },
        AssistantCase { "anotherToolName", false, "raw", R"({"tool_name":"delete_everything"})", {},
            { { "raw", "picked", false } }, false },
        AssistantCase {
            "aToolNameThatIsNoString", false, "raw", R"({"tool_name":7})", {}, { { "raw", "picked", false } }, false }),
    CaseName());

TEST(RecordingActionHandlerTest, ExtractsTheObjectText)
{
    EXPECT_EQ(RecordingActionHandler::extractJSONObjectText(QStringLiteral(" {a} ")), "{a}");
    EXPECT_EQ(RecordingActionHandler::extractJSONObjectText(QStringLiteral("x {a} y {b} z")), "{a} y {b}");
    EXPECT_EQ(RecordingActionHandler::extractJSONObjectText(QStringLiteral("} {")), std::nullopt);
    EXPECT_EQ(RecordingActionHandler::extractJSONObjectText(QStringLiteral("no braces")), std::nullopt);
}

} // namespace

TEST(RecordingActionHandlerTest, NothingIsTypedIntoAPasswordField)
{
    HandlerRig rig;
    rig.setField(QStringLiteral("hunter"));
    rig.field->role = AccessibilityRole::secureTextField;
    rig.snapshot.focusIsPassword = true;
    RecordingSessionResult result;
    result.processedTranscript = QStringLiteral("Hello.");
    result.deleteBefore = 2;
    AppContext context;
    context.pasteTargetSnapshot = rig.snapshot;
    auto task = rig.handler.handleDictation(result, context, true);
    const PasteOutcome outcome = rig.drive(task, 1s);
    EXPECT_TRUE(rig.strokes().isEmpty());
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.text, QStringLiteral("Hello."));
    EXPECT_EQ(rig.fieldText(), QStringLiteral("hunter"));
    EXPECT_EQ(rig.pasteboard.string(), QStringLiteral("user's text"));
}
