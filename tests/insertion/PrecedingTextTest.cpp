#include "insertion/PrecedingText.h"

#include "insertion/PasteTargetSnapshot.h"
#include "support/FakeAccessibilityClient.h"

#include <functional>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

// One field as the fake reports it; the snapshot's focused element.
struct FieldCase {
    const char *name;
    std::optional<QString> value;
    std::optional<TextRange> range;
    std::optional<QString> markerText; // the document behind the markers
    std::optional<TextMarkerRange> markerSelection;
    std::optional<QString> leftLine;
    std::optional<QString> paragraph;
    std::optional<qsizetype> insertionLine;
    QHash<qsizetype, qsizetype> lineOfIndex;
    QHash<qsizetype, TextRange> rangeOfLine;
    std::optional<QString> expected;
};

class PrecedingTextFieldTest : public ::testing::TestWithParam<FieldCase> { };

TEST_P(PrecedingTextFieldTest, JoinsValueSelectionMarkersAndLines)
{
    const FieldCase &c = GetParam();
    FakeAccessibilityClient client;
    client.markers = { c.markerText.has_value(), c.markerText.has_value() };
    auto field = makeFakeElement(AccessibilityRole::textArea);
    field->value = c.value;
    field->selectedRange = c.range;
    field->markerText = c.markerText;
    field->markerSelection = c.markerSelection;
    field->leftLineOverride = c.leftLine;
    field->paragraphOverride = c.paragraph;
    field->insertionLine = c.insertionLine;
    field->lineOfIndex = c.lineOfIndex;
    field->rangeOfLine = c.rangeOfLine;
    PasteTargetSnapshot snapshot;
    snapshot.client = &client;
    snapshot.focusedElement = handle(field);
    EXPECT_EQ(snapshot.precedingText(500000), c.expected);
}

const TextMarkerRange noMarkers {};
INSTANTIATE_TEST_SUITE_P(Cases, PrecedingTextFieldTest,
    ::testing::Values(
        FieldCase { "plainFieldCaretAtFive", "Hello world", TextRange { 5, 0 }, {}, {}, {}, {}, {}, {}, {}, "Hello" },
        FieldCase { "caretAtZero", "Hello world", TextRange { 0, 0 }, {}, {}, {}, {}, {}, {}, {}, "" },
        FieldCase { "selectionAtSix", "Hello world", TextRange { 6, 5 }, {}, {}, {}, {}, {}, {}, {}, "Hello " },
        FieldCase { "unreadableRangeGivesTheWholeValue", "Hello world", {}, {}, {}, {}, {}, {}, {}, {}, "Hello world" },
        FieldCase { "surrogatePairBeforeTheCaret", QStringLiteral("Grüße 😀 da"), TextRange { 8, 0 }, {}, {}, {}, {}, {},
            {}, {}, QStringLiteral("Grüße 😀") },
        FieldCase { "noValue", {}, TextRange { 0, 0 }, {}, {}, {}, {}, {}, {}, {}, std::nullopt },
        FieldCase { "caretPastTheReportedValue", "0123456789", TextRange { 11, 0 }, {}, {}, {}, {}, {}, {}, {},
            "0123456789\n" },
        FieldCase { "webEditorMarkersWin", "Thanks", TextRange { 6, 0 }, QStringLiteral("Dear Sam,\nThanks"),
            TextMarkerRange { { 16 }, { 16 } }, QStringLiteral("Thanks"), {}, 1, { { 15, 1 } }, { { 1, { 10, 6 } } },
            QStringLiteral("Dear Sam,\nThanks") },
        FieldCase { "lineReadingReplacesThePrefixsLastLine", "a\nb", TextRange { 3, 0 }, QStringLiteral("a\nbc"),
            TextMarkerRange { { 3 }, { 3 } }, QStringLiteral("bc"), {}, {}, {}, {}, QStringLiteral("a\nbc") },
        FieldCase { "blankParagraphAddsALineBreak", "First", TextRange { 5, 0 }, QStringLiteral("First"),
            TextMarkerRange { { 5 }, { 5 } }, QStringLiteral("First"), QStringLiteral(" "), {}, {}, {}, "First\n" },
        FieldCase { "caretOnALaterEmptyLine", "abc", TextRange { 3, 0 }, {}, {}, {}, {}, 3, { { 2, 2 } },
            { { 3, { 3, 0 } } }, "abc\n" },
        FieldCase { "caretOnALaterLineWithText", "abc", TextRange { 3, 0 }, {}, {}, {}, {}, 3, { { 2, 2 } },
            { { 3, { 3, 4 } } }, "abc" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

TEST(PrecedingTextTest, ReconciliationPrefersTheMarkerTextUnlessItIsFarTooLongOrDisagrees)
{
    // A marker reading of the whole document is ignored.
    EXPECT_EQ(PrecedingText::reconcilePrecedingText("ab", "ab", 2, false, QString(200, QLatin1Char('x')), {}), "ab");
    // The line reading does not end the marker text: the value is searched for the line.
    EXPECT_EQ(PrecedingText::reconcilePrecedingText(
                  "one two three", "one two", 7, false, QStringLiteral("zzz"), QStringLiteral("two three")),
        "one two three");
    // An empty marker text with a non-empty prefix does not win.
    EXPECT_EQ(PrecedingText::reconcilePrecedingText("abc", "ab", 2, false, QString(), {}), "ab");
    EXPECT_EQ(PrecedingText::reconcilePrecedingText("", "", 0, false, QString(), {}), "");
    // Leading line breaks of the line reading do not count; a canonically equal line matches.
    EXPECT_EQ(PrecedingText::reconcilePrecedingText(QStringLiteral("Cafe\u0301 au lait"), QStringLiteral("Cafe\u0301"),
                  5, false, {}, QStringLiteral("\nCaf\u00e9")),
        QStringLiteral("Cafe\u0301"));
    // Not found near the caret and no line break in the prefix: the line alone.
    EXPECT_EQ(PrecedingText::reconcilePrecedingText("abc", "ab", 2, false, {}, QStringLiteral("xy")), "xy");
}

TEST(PrecedingTextTest, ImpliedLineBreakRules)
{
    int lineReads = 0;
    const auto noLines = [&] {
        ++lineReads;
        return LineInfo {};
    };
    // A blank candidate, or one ending in a line break and blanks, stays; no line numbers read.
    EXPECT_EQ(PrecedingText::appendImpliedLineBreak("  ", 2, 2, false, noLines, {}, {}), "  ");
    EXPECT_EQ(PrecedingText::appendImpliedLineBreak("x\n  ", 4, 4, false, noLines, {}, {}), "x\n  ");
    EXPECT_EQ(lineReads, 0);
    // A blank left line with a break at the end of the value.
    EXPECT_EQ(PrecedingText::appendImpliedLineBreak("x", 1, 1, false, noLines, {}, QStringLiteral("\n")), "x\n");
    // A blank left line without a break after whitespace at the end: the line numbers decide.
    EXPECT_EQ(PrecedingText::appendImpliedLineBreak("x ", 2, 2, false, noLines, {}, QStringLiteral(" ")), "x ");
    EXPECT_EQ(PrecedingText::appendImpliedLineBreak("x", 1, 1, false, noLines, {}, QStringLiteral(" ")), "x\n");
    // Inside the text a blank left line needs its own break.
    EXPECT_EQ(PrecedingText::appendImpliedLineBreak("x", 5, 1, false, noLines, {}, QStringLiteral(" ")), "x");
    EXPECT_EQ(PrecedingText::appendImpliedLineBreak("x", 5, 1, false, noLines, {}, QStringLiteral("\n")), "x\n");
}

TEST(PrecedingTextTest, LastNonBlankIsLineBreak)
{
    EXPECT_TRUE(PrecedingText::lastNonBlankIsLineBreak(u"x\r\n \t"));
    EXPECT_TRUE(PrecedingText::lastNonBlankIsLineBreak(u"x\r"));
    EXPECT_TRUE(PrecedingText::lastNonBlankIsLineBreak(u"\n"));
    EXPECT_FALSE(PrecedingText::lastNonBlankIsLineBreak(u"x \t"));
    EXPECT_FALSE(PrecedingText::lastNonBlankIsLineBreak(u""));
    EXPECT_FALSE(PrecedingText::lastNonBlankIsLineBreak(u" \t "));
    EXPECT_FALSE(PrecedingText::lastNonBlankIsLineBreak(u"x\u2028"));
}

TEST(PrecedingTextTest, AValueCutAtItsLimitGetsNoLineBreakForACaretBeyondTheCut)
{
    FakeAccessibilityClient client;
    auto field = makeFakeElement(AccessibilityRole::textArea);
    field->value = QString(600000, QLatin1Char('a'));
    field->selectedRange = TextRange { 600000, 0 };
    PasteTargetSnapshot snapshot;
    snapshot.client = &client;
    snapshot.focusedElement = handle(field);
    EXPECT_EQ(snapshot.precedingText(500000), QString(500000, QLatin1Char('a')));
}

namespace {

// The focused element of an application that is not a plain text field, and what the text
// before its caret reads as.
struct ElementCase {
    const char *name;
    std::function<std::shared_ptr<FakeElement>()> focused;
    std::optional<QString> expected;
    bool isTarget; // whether edits may go to it
};

std::shared_ptr<FakeElement> writerParagraph()
{
    // A LibreOffice paragraph: no field role, but an editable text with a caret.
    auto paragraph = makeFakeElement(QStringLiteral("atspi:paragraph"));
    paragraph->enabled = true;
    paragraph->readOnly = false;
    paragraph->valueSettable = true;
    paragraph->rangeSettable = true;
    paragraph->value = QStringLiteral("Hello from Writer.");
    paragraph->selectedRange = TextRange { 18, 0 };
    return paragraph;
}

std::shared_ptr<FakeElement> writerPanel()
{
    // The focused panel around the document, the paragraph three levels below it.
    auto document = makeFakeElement(QStringLiteral("atspi:document text"));
    document->children = { writerParagraph() };
    auto scroll = makeFakeElement(QStringLiteral("atspi:scroll pane"));
    scroll->children = { document };
    auto panel = makeFakeElement(QStringLiteral("atspi:panel"));
    panel->children = { scroll };
    return panel;
}

std::shared_ptr<FakeElement> terminal(const QString &screen, qsizetype cursor)
{
    // A VTE terminal: its screen's rows as text, the caret at the cursor, no edits.
    auto element = makeFakeElement(AccessibilityRole::terminal);
    element->enabled = true;
    element->readOnly = true;
    element->valueSettable = false;
    element->rangeSettable = false;
    element->value = screen;
    element->selectedRange = TextRange { cursor, 0 };
    return element;
}

class PrecedingTextElementTest : public ::testing::TestWithParam<ElementCase> { };

TEST_P(PrecedingTextElementTest, ReadsTheTextBeforeTheCaret)
{
    const ElementCase &c = GetParam();
    FakeAccessibilityClient client;
    auto window = makeFakeElement(AccessibilityRole::window);
    auto focused = c.focused();
    window->children = { focused };
    PasteTargetSnapshot snapshot;
    snapshot.client = &client;
    snapshot.focusedElement = handle(focused);
    snapshot.focusedWindow = handle(window);
    EXPECT_EQ(snapshot.precedingText(500000), c.expected);
    EXPECT_EQ(snapshot.targetTextElement().has_value(), c.isTarget);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrecedingTextElementTest,
    ::testing::Values(ElementCase { "writerParagraph", writerParagraph, QStringLiteral("Hello from Writer."), true },
        ElementCase { "paragraphBelowTheFocusedPanel", writerPanel, QStringLiteral("Hello from Writer."), true },
        ElementCase { "terminalUpToItsCursor",
            [] { return terminal(QStringLiteral("$ ls\nnotes.txt\n$ echo start\n\n\n"), 27); },
            QStringLiteral("$ ls\nnotes.txt\n$ echo start"), false },
        ElementCase { "terminalCursorOnAnEmptyLine", [] { return terminal(QStringLiteral("$ true\n$ \n\n"), 9); },
            QStringLiteral("$ true\n$ "), false },
        ElementCase { "readOnlyLabelGivesNothing",
            [] {
                auto label = terminal(QStringLiteral("Status: ready"), 13);
                label->role = QStringLiteral("atspi:label");
                return label;
            },
            std::nullopt, false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PrecedingTextTest, AFocusedTerminalIsReadBeforeAnotherFieldOfItsWindow)
{
    FakeAccessibilityClient client;
    auto window = makeFakeElement(AccessibilityRole::window);
    auto screen = terminal(QStringLiteral("$ echo start\n\n"), 12);
    auto search = makeFakeElement(AccessibilityRole::textField);
    search->value = QStringLiteral("find me");
    search->selectedRange = TextRange { 7, 0 };
    window->children = { search, screen };
    PasteTargetSnapshot snapshot;
    snapshot.client = &client;
    snapshot.focusedElement = handle(screen);
    snapshot.focusedWindow = handle(window);
    EXPECT_EQ(snapshot.precedingText(500000), QStringLiteral("$ echo start"));
    snapshot.focusIsPassword = true;
    EXPECT_EQ(snapshot.precedingText(500000), std::nullopt);
}

} // namespace
