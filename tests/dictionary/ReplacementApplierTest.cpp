#include "dictionary/ReplacementApplier.h"

#include "DictionaryTestData.h"
#include "support/TestCase.h"

#include <gtest/gtest.h>

namespace lirwen {
namespace {

QList<ReplacementRule> rules(const QList<QPair<QString, QString>> &pairs)
{
    return test::rulesWithSides(pairs);
}

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

struct ApplyCase {
    const char *name;
    friend void PrintTo(const ApplyCase &c, std::ostream *os) { *os << c.name; }
    QList<QPair<QString, QString>> rules;
    QString text;
    QString expected;
};

class ReplacementApplierTest : public ::testing::TestWithParam<ApplyCase> { };

TEST_P(ReplacementApplierTest, Applies)
{
    const ApplyCase &c = GetParam();
    EXPECT_EQ(ReplacementApplier::apply(rules(c.rules), c.text).toStdString(), c.expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(ReplacementApplier, ReplacementApplierTest,
    ::testing::Values(ApplyCase { "capitalisedAndSentenceStarts", { { "teh", "the" } }, "Teh cat saw teh dog. Teh end",
                          "The cat saw the dog. The end" },
        ApplyCase { "capitalsMidSentence", { { "teh", "the" } }, "I said TEH word", "I said the word" },
        ApplyCase { "capitalsAtTheStart", { { "teh", "the" } }, "TEH is", "The is" },
        ApplyCase { "lowerCaseAfterAFullStop", { { "teh", "the" } }, "Hello. teh end", "Hello. the end" },
        ApplyCase { "wholeWordsOnly", { { "teh", "the" } }, "tehran teh", "tehran the" },
        ApplyCase { "capitalsAfterBreaksAndMarks", { { "teh", "the" } }, "why?  \tTEH\nTEH wait\u2026 TEH, x: TEH",
            "why?  \tThe\nThe wait\u2026 The, x: the" },
        ApplyCase { "toNotLowerCaseGoesInAsItIs", { { "gpt", "ChatGPT" } }, "I asked GPT or gpt",
            "I asked ChatGPT or ChatGPT" },
        ApplyCase { "fromNotLowerCaseMatchesExactly", { { "GPT", "chat gpt" } }, "gpt and GPT", "gpt and chat gpt" },
        ApplyCase { "exactMatchAtTheStart", { { "GPT", "chat gpt" } }, "GPT is", "Chat gpt is" },
        ApplyCase { "digitsOnly", { { "42", "forty-two" } }, "page 42 or 420", "page forty-two or 420" },
        ApplyCase { "phrase", { { "new line", "newline" } }, "a new line b", "a newline b" },
        ApplyCase { "phraseAfterALetter", { { "new line", "newline" } }, "renew line", "renew line" },
        ApplyCase { "phraseBeforeALetter", { { "new line", "newline" } }, "new liner, New Line", "new liner, Newline" },
        ApplyCase { "phraseStartTested", { { "mr.", "mister" } }, "hummr. x", "hummr. x" },
        ApplyCase { "phraseEndNotTested", { { "mr.", "mister" } }, "mr.x", "misterx" },
        ApplyCase { "phraseRetriesAfterAFailedBoundary", { { "ab-", "X" } }, "cab-ab-", "cab-X" },
        ApplyCase { "emptyToDeletes", { { "um", "" } }, "so um I think", "so  I think" },
        ApplyCase { "rulesChain", { { "a", "b" }, { "b", "c" } }, "a", "c" },
        ApplyCase { "insertedTextNotSearchedAgain", { { "ab", "ab ab" } }, "ab", "ab ab" },
        ApplyCase { "noRules", {}, "Teh", "Teh" }, ApplyCase { "emptyFromSkipped", { { "", "x" } }, "Teh", "Teh" },
        ApplyCase { "canonicalEquivalence", { { utf8("caf\xC3\xA9"), "coffee" } },
            utf8("CAFE\xCC\x81 or the cafe\xCC\x81"), "Coffee or the coffee" },
        ApplyCase { "caseFolding",
            { { utf8("stra\xC3\x9F"
                     "e"),
                "street" } },
            "die STRASSE", "die street" },
        ApplyCase { "fullUpperCaseMapping",
            { { "strasse",
                utf8("\xC3\x9Ftra\xC3\x9F"
                     "e") } },
            "Strasse",
            utf8("SStra\xC3\x9F"
                 "e") },
        ApplyCase { "firstLetterAfterASign", { { "x", "\"quoted\"" } }, "X marks", "\"Quoted\" marks" },
        ApplyCase { "combiningMarkMakesAnotherWord", { { "e", "x" } }, utf8("e\xCC\x81 e"), utf8("e\xCC\x81 x") },
        ApplyCase {
            "phraseEndsOnlyOnCharacterBoundaries", { { "a-b", "x" } }, utf8("a-b\xCC\x81 a-b"), utf8("a-b\xCC\x81 x") },
        ApplyCase { "emojiInsideAModifierSequenceIsNotMatched", { { utf8("\xF0\x9F\x91\x8D"), "+1" } },
            utf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD \xF0\x9F\x91\x8D"), utf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD +1") },
        ApplyCase { "crlfIsOneCharacter", { { "teh", "the" } }, "end.\r\nTEH", "end.\r\nThe" },
        // Later rules see the characters and words that earlier rules inserted.
        ApplyCase { "phraseInsideAnInsertedText", { { "a b", "a b" }, { "line", "l i n e" }, { "i n", "in" } },
            "a b line", "a b l in e" },
        ApplyCase { "wordInsideAnInsertedText", { { "teh", "the cat" }, { "cat", "dog" }, { "the dog", "it" } },
            "teh teh.", "it it." },
        ApplyCase { "wordsAfterADeletion", { { "new line", "x" }, { "um", "" }, { "a", "b" }, { "x  b", "y" } },
            "new line um a", "y" },
        ApplyCase { "wordsNextToSigns", { { "teh", "the" }, { "the", "a" }, { "a.", "b" } }, "teh, teh. (teh) \"teh\"",
            "a, b (a) \"a\"" },
        ApplyCase { "digitsJoinAcrossAFullStop", { { "x", "4" }, { "4", "four" } }, "x.5 x. x", "4.5 four. four" },
        ApplyCase { "deletionJoiningCrAndLf", { { "a b", "c" }, { "um", "" }, { "c\r\n", "d" } }, "a b\rum\n", "d" }),
    test::CaseName());

// Texts from the Unicode word-break test data (WordBreakTest.txt, Unicode 15.0): ÷ marks a
// boundary and × no boundary between the code points. A word rule must see the same words.
struct WordBreakCase {
    const char *name;
    friend void PrintTo(const WordBreakCase &c, std::ostream *os) { *os << c.name; }
    const char *data;
    QList<QPair<QString, QString>> rules;
    QString expected;
};

QString fromCodePoints(const char *data)
{
    return test::parseBreakTestLine(QString::fromUtf8(data)).text;
}

class WordBreakDataTest : public ::testing::TestWithParam<WordBreakCase> { };

TEST_P(WordBreakDataTest, ReplacesOnlyWholeSegments)
{
    const WordBreakCase &c = GetParam();
    EXPECT_EQ(
        ReplacementApplier::apply(rules(c.rules), fromCodePoints(c.data)).toStdString(), c.expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(ReplacementApplier, WordBreakDataTest,
    ::testing::Values(
        WordBreakCase { "colonBetweenLetters", "÷ 0061 × 003A × 0061 ÷ 003A ÷", { { "a", "b" } }, "a:a:" },
        WordBreakCase { "twoFullStops", "÷ 0061 ÷ 002E ÷ 002E ÷ 0061 ÷", { { "a", "b" } }, "b..b" },
        WordBreakCase { "commaBetweenLetters", "÷ 0061 ÷ 002C ÷ 0061 ÷ 002C ÷", { { "a", "b" } }, "b,b," },
        WordBreakCase { "commaBetweenDigits", "÷ 0031 × 002C × 0031 ÷ 003A ÷", { { "1", "one" } }, "1,1:" },
        WordBreakCase { "apostropheBetweenLetters", "÷ 0061 × 0027 × 0061 ÷ 0027 ÷", { { "a", "b" } }, "a'a'" },
        WordBreakCase { "apostrophePhrase", "÷ 0061 × 0027 × 0061 ÷ 0027 ÷", { { "a'a", "x" } }, "x'" },
        WordBreakCase { "underscoreJoins", "÷ 0061 × 005F × 0061 ÷ 003A ÷ 003A ÷ 0031 ÷", { { "a", "x" } }, "a_a::1" },
        WordBreakCase { "underscoreWord", "÷ 0061 × 005F × 0061 ÷ 003A ÷ 003A ÷ 0031 ÷", { { "a_a", "x" } }, "x::1" },
        WordBreakCase {
            "digitAfterColons", "÷ 0061 × 005F × 0061 ÷ 003A ÷ 003A ÷ 0031 ÷", { { "1", "one" } }, "a_a::one" },
        WordBreakCase { "wordJoinerInsideAWord", "÷ 0061 × 2060 × 0061 × 2060 ÷", { { "a", "b" } },
            fromCodePoints("0061 2060 0061 2060") },
        WordBreakCase {
            "hebrewLetterAndApostrophe", "÷ 05D0 × 0027 ÷", { { utf8("\xD7\x90"), "x" } }, utf8("\xD7\x90'") },
        WordBreakCase {
            "zwjAfterALetter", "÷ 0061 × 200D × 1F6D1 ÷", { { "a", "b" } }, fromCodePoints("0061 200D 1F6D1") },
        WordBreakCase { "combiningMarkOnACapital", "÷ 0041 × 0308 ÷ 000A ÷", { { utf8("\xC3\xA4"), "ae" } }, "Ae\n" },
        WordBreakCase { "emojiZwjSequence", "÷ 1F6D1 × 200D × 1F6D1 ÷", { { utf8("\xF0\x9F\x9B\x91"), "stop" } },
            fromCodePoints("1F6D1 200D 1F6D1") }),
    test::CaseName());

// Rules applied together see each text as rules applied one by one would: the index kept
// between rules (and updated in place around replaced words) must not change any result.
TEST(ReplacementApplier, ManyRulesActAsRulesAppliedOneByOne)
{
    const QStringList words { "teh", "Teh", "TEH", "cat", "a", "new", "line", "e", "mail", "x", "don't", "42",
        "caf\u00e9", "CAFE\u0301", "na\u00efve", "\u00c9t\u00e9", "Mr.", "end.", "um,", "1.5", "a_b", "\U0001F44D" };
    const QList<QPair<QString, QString>> pairs { { "teh", "the" }, { "the cat", "a dog" }, { "a", "one" },
        { "dog", "x" }, { "new line", "newline" }, { "e mail", "email" }, { "mr.", "mister" }, { "um", "" },
        { "x", "\u00e9t\u00e9" }, { QString::fromUtf8("\xC3\xA9t\xC3\xA9"), "summer" }, { "one", "a" },
        { "42", "forty-two" }, { "don't", "do not" }, { "\U0001F44D", "+1" }, { "1", "one" }, { "line", "l i n e" },
        { "i", "I" }, { "the", "" }, { "email", "e mail" }, { "forty-", "4" }, { "i n", "in" }, { "do n", "don" },
        { "l i", "L" } };
    quint32 seed = 12345;
    const auto next = [&seed](quint32 bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    for (int round = 0; round < 200; ++round) {
        QString text;
        const int length = 5 + int(next(40));
        for (int i = 0; i < length; ++i) {
            text += words[next(words.size())];
            const char *separators[] = { " ", " ", " ", "  ", "\n", ", ", ". ", "\t", "-", "" };
            text += QString::fromUtf8(separators[next(10)]);
        }
        QList<QPair<QString, QString>> chosen;
        for (int i = 0; i < 8; ++i)
            chosen.append(pairs[next(pairs.size())]);
        QString oneByOne = text;
        for (const auto &pair : chosen)
            oneByOne = ReplacementApplier::apply(rules({ pair }), oneByOne);
        EXPECT_EQ(ReplacementApplier::apply(rules(chosen), text).toStdString(), oneByOne.toStdString())
            << "text: " << text.toStdString();
    }
}

} // namespace
} // namespace lirwen
