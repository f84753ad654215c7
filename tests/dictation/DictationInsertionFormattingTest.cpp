#include "dictation/DictationInsertionFormatting.h"

#include <gtest/gtest.h>

namespace lirwen {

// Readable plans in failure messages.
void PrintTo(const DictationInsertionFormatting::InsertionPlan &plan, std::ostream *out)
{
    *out << "(" << plan.deleteBefore << ", \"" << plan.text.toStdString() << "\", "
         << (plan.retroactiveEdit ? "edit " + plan.retroactiveEdit->replacement.toStdString() : "no edit") << ")";
}

void PrintTo(const DictationInsertionFormatting::LeadingSeam &split, std::ostream *out)
{
    *out << "(\"" << split.seam.toStdString() << "\", \"" << split.rest.toStdString() << "\")";
}

} // namespace lirwen

using namespace lirwen;
using Plan = DictationInsertionFormatting::InsertionPlan;

namespace {

const RetroactiveEditPayload edit { "teh", "the", " cat" };

// 100 characters; the deletion rule looks only at the last 80.
const QString longSent = QString(20, QLatin1Char('a')) + QString(80, QLatin1Char('b'));

struct PlanCase {
    const char *name;
    QString text;
    std::optional<qint64> deleteBefore;
    std::optional<RetroactiveEditPayload> retroactiveEdit;
    std::optional<QString> sent;
    std::optional<QString> beforeCaret;
    bool hasSelection;
    Plan expected;
};

void PrintTo(const PlanCase &c, std::ostream *out)
{
    *out << c.name;
}

class InsertionPlanTest : public ::testing::TestWithParam<PlanCase> { };

TEST_P(InsertionPlanTest, FollowsTheFirstMatchingRule)
{
    const PlanCase &c = GetParam();
    EXPECT_EQ(DictationInsertionFormatting::insertionPlan(
                  c.text, c.deleteBefore, c.retroactiveEdit, c.sent, c.beforeCaret, c.hasSelection),
        c.expected);
}

const auto none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(NoDeletion, InsertionPlanTest,
    ::testing::Values(PlanCase { "AfterALetter", "word", none, none, none, "Hello", false, { 0, " word", none } },
        PlanCase { "AfterASpace", "word", none, none, none, "Hello ", false, { 0, "word", none } },
        PlanCase { "AfterALineBreak", "word", none, none, none, "Hello\n", false, { 0, "word", none } },
        PlanCase {
            "AfterANoBreakSpace", "word", none, none, none, QStringLiteral("Hello\u00A0"), false, { 0, "word", none } },
        PlanCase { "EmptyField", "word", none, none, none, "", false, { 0, "word", none } },
        PlanCase { "UnreadableField", "word", none, none, none, none, false, { 0, "word", none } },
        PlanCase { "LeadingSpaceIsKept", " word", none, none, none, "Hello", false, { 0, "  word", none } },
        PlanCase { "AfterAnEmoji", "word", none, none, none, QStringLiteral("Hi 👍"), false, { 0, " word", none } }));

INSTANTIATE_TEST_SUITE_P(ZeroOrNegative, InsertionPlanTest,
    ::testing::Values(
        PlanCase { "AfterALetterAddsNoSpace", "word", 0, none, none, "Hello", false, { 0, "word", none } },
        PlanCase { "AfterALetterKeepsALeadingSpace", " word", 0, none, none, "Hello", false, { 0, " word", none } },
        PlanCase { "AfterASpaceTrimsSpacesAndTabs", " \tword", 0, none, none, "Hello ", false, { 0, "word", none } },
        PlanCase { "AfterASpaceKeepsALeadingTab", "\tword", 0, none, none, "Hello ", false, { 0, "\tword", none } },
        PlanCase { "EmptyFieldTrims", " word", 0, none, none, "", false, { 0, "word", none } },
        PlanCase { "AfterALineBreakTrims", "  word", 0, none, none, "Hi\n", false, { 0, "word", none } },
        PlanCase { "UnreadableFieldKeepsTheText", " word", 0, none, none, none, false, { 0, " word", none } },
        PlanCase { "NegativeIsLikeZero", " word", -3, none, none, "Hello ", false, { 0, "word", none } }));

INSTANTIATE_TEST_SUITE_P(Deletion, InsertionPlanTest,
    ::testing::Values(PlanCase { "Honoured", " word", 1, none, "Hello.", "Hello.", false, { 1, " word", none } },
        PlanCase { "HonouredAtTheLimit", "word", 4, none, "Hello.", "Hello.", false, { 4, "word", none } },
        PlanCase { "HonouredWhenTheFieldEndsWithTheLast80", "x", 2, none, longSent,
            QString(5, QLatin1Char('z')) + QString(80, QLatin1Char('b')), false, { 2, "x", none } },
        PlanCase { "DroppedWhenOnlyTheLast79Match", "x", 2, none, longSent,
            QString(5, QLatin1Char('z')) + QString(79, QLatin1Char('b')), false, { 0, " x", none } },
        PlanCase { "UserTypedSinceTheRequest", " word", 1, none, "Hello.", "Hello. More", false, { 0, " word", none } },
        PlanCase {
            "UserTypedASpaceSinceTheRequest", " word", 1, none, "Hello.", "Hello. ", false, { 0, "word", none } },
        PlanCase { "DroppedBeforeAComma", "  , and", 1, none, "Hello.", "Hi", false, { 0, ", and", none } },
        PlanCase { "DroppedBeforeAFullStop", ". Next", 1, none, "Hello.", "Hi", false, { 0, ". Next", none } },
        PlanCase { "DroppedBeforeAnEllipsis", QStringLiteral("… more"), 1, none, "Hello.", "Hi", false,
            { 0, QStringLiteral("… more"), none } },
        PlanCase { "DroppedBeforeAQuestionMarkJoins", "? yes", 1, none, "Hello.", "Hi", false, { 0, " ? yes", none } },
        PlanCase { "TooLarge", "word", 5, none, "Hello", "Hello", false, { 0, " word", none } },
        PlanCase { "SelectionPresent", "word", 2, none, "Hello", "Hello", true, { 0, " word", none } },
        PlanCase { "NothingWasSent", " word", 1, none, none, "Hello", false, { 0, " word", none } },
        PlanCase { "SentEmpty", " word", 1, none, "", "Hello", false, { 0, " word", none } },
        PlanCase { "UnreadableField", " word", 1, none, "Hello", none, false, { 0, "word", none } },
        PlanCase { "SentShorterThanTheDeletion", "x", 3, none, "ab", "ab", false, { 0, " x", none } },
        // Three characters, six UTF-16 units: too few characters for a deletion of four.
        PlanCase { "CountsCharactersNotCodeUnits", "x", 4, none, QStringLiteral("👍👍👍"), QStringLiteral("👍👍👍"), false,
            { 0, " x", none } },
        PlanCase { "CanonicallyEquivalentFieldMatches", "x", 1, none, QStringLiteral("caf\u00E9"),
            QStringLiteral("cafe\u0301"), false, { 1, "x", none } }));

INSTANTIATE_TEST_SUITE_P(RetroactiveEdit, InsertionPlanTest,
    ::testing::Values(
        PlanCase { "VerifiedAgainstTheField", "ignored", none, edit, none, "I saw teh cat", false, { 0, "the", edit } },
        PlanCase { "VerifiedEvenWithADeletion", "ignored", 2, edit, "x", "I saw teh cat", false, { 0, "the", edit } },
        PlanCase { "SelectionDropsTheEdit", "ignored", none, edit, none, "I saw teh cat", true, { 0, " the", none } },
        PlanCase { "FieldNoLongerMatches", "ignored", none, edit, none, "I saw teh dog", false, { 0, " the", none } },
        PlanCase { "FieldEndsInWhitespace", "ignored", none, edit, none, "something ", false, { 0, "the", none } },
        PlanCase { "UnreadableField", "ignored", none, edit, none, none, false, { 0, "the", none } },
        PlanCase { "EmptyEditIsNeverVerified", "ignored", none, RetroactiveEditPayload { "", "X", "" }, none, "abc",
            false, { 0, " X", none } },
        PlanCase { "CanonicallyEquivalentTarget", "ignored", none,
            RetroactiveEditPayload { QStringLiteral("caf\u00E9"), "bar", "" }, none, QStringLiteral("a cafe\u0301"),
            false, { 0, "bar", RetroactiveEditPayload { QStringLiteral("caf\u00E9"), "bar", "" } } }));

struct SeamCase {
    QString text;
    QString seam;
    QString rest;
};

void PrintTo(const SeamCase &c, std::ostream *out)
{
    PrintTo(c.text, out);
}

class SplitLeadingSeamTest : public ::testing::TestWithParam<SeamCase> { };

TEST_P(SplitLeadingSeamTest, SplitsTheJoiningPunctuationFromTheWords)
{
    const auto expected = DictationInsertionFormatting::LeadingSeam { GetParam().seam, GetParam().rest };
    EXPECT_EQ(DictationInsertionFormatting::splitLeadingSeam(GetParam().text), expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitLeadingSeamTest,
    ::testing::Values(SeamCase { ", words", ",", "words" }, SeamCase { " ? words", " ?", "words" },
        SeamCase { " , words", ",", "words" }, SeamCase { "\t; next", " ;", "next" },
        SeamCase { " : next", " :", "next" }, SeamCase { " ! next", " !", "next" }, SeamCase { " . next", ".", "next" },
        SeamCase { "?! next", "?!", "next" }, SeamCase { QStringLiteral("…\twords"), QStringLiteral("…"), "words" },
        SeamCase { ",\nwords", ",", "\nwords" }, SeamCase { ",  words  ", ",", "words  " },
        SeamCase { "...", "", "..." }, SeamCase { " ... ", "", "..." }, SeamCase { ".words", "", ".words" },
        SeamCase { "words", "", "words" }, SeamCase { "  words \t", "", "words" }, SeamCase { ", ", "", "," },
        SeamCase { "", "", "" }, SeamCase { " \t ", "", "" },
        // A no-break space is not a leading space or tab, but blank trimming removes it.
        SeamCase { QStringLiteral("\u00A0, words"), "", ", words" }));

TEST(TrimLeadingSpacesAndTabsTest, RemovesOnlySpacesAndTabs)
{
    EXPECT_EQ(DictationInsertionFormatting::trimLeadingSpacesAndTabs(" \t x "), "x ");
    EXPECT_EQ(DictationInsertionFormatting::trimLeadingSpacesAndTabs("\nx"), "\nx");
    EXPECT_EQ(
        DictationInsertionFormatting::trimLeadingSpacesAndTabs(QStringLiteral("\u00A0x")), QStringLiteral("\u00A0x"));
    EXPECT_EQ(DictationInsertionFormatting::trimLeadingSpacesAndTabs("  "), "");
}

} // namespace
