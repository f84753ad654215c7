#include "insertion/PrecedingText.h"

#include "insertion/PasteTargetSnapshot.h"
#include "support/FakeAccessibilityClient.h"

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
