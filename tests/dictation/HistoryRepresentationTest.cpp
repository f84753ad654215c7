// How a processed dictation is kept with the text around it, and the styled texts a history
// row draws from that.
#include "dictation/DictationInsertionFormatting.h"
#include "support/TestCase.h"

#include <gtest/gtest.h>

namespace lirwen {

void PrintTo(const DictationInsertionFormatting::HistoryRepresentation &h, std::ostream *out)
{
    const auto text = [](const std::optional<QString> &v) { return v ? "\"" + v->toStdString() + "\"" : "none"; };
    *out << "(" << text(h.connectedPrecedingText) << ", " << text(h.connectedDeletedText) << ", "
         << text(h.connectedSeamText) << ", " << text(h.connectedFollowingText) << ", \"" << h.text.toStdString()
         << "\")";
}

void PrintTo(const HistoryTextSpan &span, std::ostream *out)
{
    *out << "{\"" << span.text.toStdString() << "\", " << int(span.style) << "}";
}

} // namespace lirwen

using namespace lirwen;
using F = DictationInsertionFormatting;
using Representation = F::HistoryRepresentation;
using Style = HistoryTextStyle;

namespace {

const std::nullopt_t none = std::nullopt;

// n words of "wordN" separated by spaces, cut to exactly `length` characters.
QString words(int length)
{
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += QStringLiteral("w%1 ").arg(i % 10);
    return text.left(length);
}

struct RepresentationCase {
    const char *name;
    QString text;
    std::optional<qint64> deleteBefore;
    std::optional<RetroactiveEditPayload> edit;
    std::optional<QString> sent;
    Representation expected;
};

class HistoryRepresentationTest : public ::testing::TestWithParam<RepresentationCase> { };

TEST_P(HistoryRepresentationTest, ConnectsTheDictationToItsContextByTheRules)
{
    const RepresentationCase &c = GetParam();
    EXPECT_EQ(F::historyRepresentation(c.text, c.deleteBefore, c.edit, c.sent), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryRepresentationTest,
    ::testing::Values(
        RepresentationCase { "noDeleteBeforeNoEdit", "  Hello \t", none, none, "It was.", { .text = "Hello" } },
        RepresentationCase { "openSentenceCapital", "Then more", 0, none, "We went home and",
            { "We went home and", none, none, none, "Then more" } },
        RepresentationCase { "closedSentenceCapital", "Then more", 0, none, "It rained. ", { .text = "Then more" } },
        RepresentationCase { "closedSentenceLowerCase", "then more", 0, none, "It rained. ",
            { "It rained.", none, none, none, "then more" } },
        RepresentationCase { "lastSentenceOnly", "and more", 0, none, "First one. Second one",
            { "Second one", none, none, none, "and more" } },
        RepresentationCase {
            "deletesTheFullStop", "Then more", 1, none, "It rained.", { "It rained", ".", none, none, "Then more" } },
        RepresentationCase { "deletionCappedAtFour", "x", 9, none, "abcdefgh", { "abcd", "efgh", none, none, "x" } },
        RepresentationCase { "deletionBeyondTheText", "x", 50, none, "ab", { .text = "x" } },
        RepresentationCase { "negativeDeletion", "then", -3, none, "ab", { "ab", none, none, none, "then" } },
        RepresentationCase { "lineBreakBeforeCaret", "then", 0, none, "Line one\n  ", { .text = "then" } },
        RepresentationCase { "blankContext", "then", 0, none, " \n ", { .text = "then" } },
        RepresentationCase { "noContext", ", then", 0, none, none, { .text = "then" } },
        RepresentationCase {
            "commaSeam", ", and then", 0, none, "We left.", { "We left.", none, ",", none, "and then" } },
        RepresentationCase { "noLetterInRest", "42", 0, none, "Done.", { .text = "42" } },
        RepresentationCase {
            "onlyTheLastLine", "then", 0, none, "Old line\nNew line", { "New line", none, none, none, "then" } },
        RepresentationCase { "editEndingTheContext", "ignored", none,
            RetroactiveEditPayload { "teh", " the ", " cat\nnext" }, "I saw teh cat\nnext",
            { "I saw ", "teh", none, " cat", "the" } },
        RepresentationCase { "editWhoseTargetIsGone", "ignored", none,
            RetroactiveEditPayload { "teh", " the ", " cat" }, "something else", { .text = "the" } },
        RepresentationCase {
            "editWithEmptyTarget", "ignored", none, RetroactiveEditPayload { "", "x", "" }, "abc", { .text = "x" } }),
    test::CaseName());

// The three shortening rules at their limits.
TEST(HistoryContextTest, ShortensLinesAndSentencesAtTheirLimits)
{
    const QString line140 = words(140);
    EXPECT_EQ(F::currentLineContext(line140), line140);
    const QString line141 = QStringLiteral("x") + line140;
    const auto shortened = F::currentLineContext(line141);
    ASSERT_TRUE(shortened);
    EXPECT_TRUE(shortened->startsWith(QStringLiteral("\u2026 ")));
    const QString last120 = line141.right(120);
    EXPECT_EQ(*shortened, QStringLiteral("\u2026 ") + last120.mid(last120.indexOf(QLatin1Char(' ')) + 1));
    EXPECT_EQ(F::currentLineContext(QStringLiteral("a\n \t b ")), QStringLiteral("b "));
    EXPECT_EQ(F::currentLineContext(QStringLiteral("a\n  ")), std::nullopt);
    // Without a space in the last 120 characters they are kept whole.
    EXPECT_EQ(F::currentLineContext(QString(200, QLatin1Char('y'))), QStringLiteral("\u2026 ") + QString(120, 'y'));

    EXPECT_EQ(F::currentSentenceContext(QStringLiteral("One. Two!  Three")), QStringLiteral("Three"));
    EXPECT_EQ(F::currentSentenceContext(QStringLiteral("One.Two")), QStringLiteral("One.Two"));
    EXPECT_EQ(F::currentSentenceContext(QStringLiteral("One. ")), QStringLiteral("One."));
    EXPECT_EQ(F::currentSentenceContext(QStringLiteral("x\n ")), std::nullopt);
    const auto longSentence = F::currentSentenceContext(QStringLiteral("Start. ") + words(150));
    ASSERT_TRUE(longSentence);
    EXPECT_TRUE(longSentence->startsWith(QStringLiteral("\u2026 ")));
    EXPECT_LE(longSentence->size(), 122);

    const QString follow160 = words(160);
    EXPECT_EQ(F::firstLineContext(follow160), follow160);
    const QString follow161 = words(161);
    const auto cut = F::firstLineContext(follow161);
    ASSERT_TRUE(cut);
    const QString first140 = follow161.left(140);
    EXPECT_EQ(*cut, first140.left(first140.lastIndexOf(QLatin1Char(' '))) + QStringLiteral(" \u2026"));
    EXPECT_EQ(F::firstLineContext(QStringLiteral(" rest \t\nmore")), QStringLiteral(" rest"));
    EXPECT_EQ(F::firstLineContext(QStringLiteral("\nmore")), std::nullopt);
    EXPECT_EQ(F::firstLineContext(QString(170, QLatin1Char('z'))), QString(140, 'z') + QStringLiteral(" \u2026"));
}

struct SpansCase {
    const char *name;
    std::optional<QString> preceding;
    std::optional<QString> seam;
    std::optional<QString> following;
    QString text;
    HistoryText connected;
};

class ConnectedTextTest : public ::testing::TestWithParam<SpansCase> { };

TEST_P(ConnectedTextTest, StylesThePiecesOfTheFormattedMode)
{
    const SpansCase &c = GetParam();
    EXPECT_EQ(F::connectedAttributedText(c.preceding, c.seam, c.following, c.text), c.connected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectedTextTest,
    ::testing::Values(SpansCase { "noPrefix", none, ",", "after", "text",
                          { { "text", Style::Plain }, { "after", Style::Secondary } } },
        SpansCase { "followingWins", "before", ",", "after", "text",
            { { "before", Style::Secondary }, { "text", Style::Plain }, { "after", Style::Secondary } } },
        SpansCase { "seamUnderlined", "We left.", ",", none, "and then",
            { { "We left.", Style::Secondary }, { ",", Style::Seam }, { " ", Style::Plain },
                { "and then", Style::Plain } } },
        SpansCase { "spacedSeam", "Really", " ?", none, "yes",
            { { "Really ", Style::Secondary }, { "?", Style::Seam }, { " ", Style::Plain }, { "yes", Style::Plain } } },
        SpansCase {
            "joiningSpace", "word", none, none, "next", { { "word ", Style::Secondary }, { "next", Style::Plain } } },
        SpansCase { "openingBracket", "see (", none, none, "next",
            { { "see (", Style::Secondary }, { "next", Style::Plain } } },
        SpansCase { "openingQuote", QStringLiteral("said \u201C"), none, none, "hi",
            { { QStringLiteral("said \u201C"), Style::Secondary }, { "hi", Style::Plain } } }),
    test::CaseName());

TEST(EmphasizedTextTest, ShowsTheContextAPlusAndTheOriginalText)
{
    EXPECT_EQ(F::emphasizedAttributedText(none, none, none, "original"), HistoryText({ { "original", Style::Plain } }));
    EXPECT_EQ(F::emphasizedAttributedText(" ", "", none, "original"), HistoryText({ { "original", Style::Plain } }));
    EXPECT_EQ(F::emphasizedAttributedText("It rained", ".", " cat", "original"),
        HistoryText(
            { { "It rained. cat", Style::Secondary }, { " + ", Style::PlusMarker }, { "original", Style::Plain } }));
}

} // namespace
