#include "dictionary/VocabularyLearner.h"

#include "dictionary/HeuristicNameTagger.h"
#include "platform/UnicodeText.h"
#include "support/FakeNameTagger.h"
#include "support/TestCase.h"

#include <gtest/gtest.h>

namespace lirwen {
namespace {

using test::FakeNameTagger;

struct LearnCase {
    const char *name;
    QString pasted;
    QString edited;
    QStringList expected;
    QStringList known = {};
    QHash<QString, NameTag> names = {};
};

const QString seventyLetters = QString(70, u'q');

const LearnCase learnCases[] = {
    { "TrailingLineBreakOnly", "hello world", "hello world\n", {} },
    { "CapitalisedPhrase", "I met john smith", "I met John Smith", { "John Smith" } },
    { "HyphenBecomesSpace", "talk to jean luc", "talk to Jean-Luc", { "Jean Luc" } },
    { "LowerCaseWordDoesNotExtend", "visit new york", "visit New York", { "New York" } },
    { "CapitalisedWordExtends", "ask Jane doe", "ask Jane Doe Smith", { "Jane Doe Smith" } },
    { "ExtendsOverUnchangedFirstWord", "New york", "New York City", { "New York City" } },
    { "CommaIsNoJoin", "paris france", "Paris, France", { "Paris", "France" } },
    { "FirstPairWordChanged", "Talk to John Smyth", "Talk to Jon Smith", { "Jon Smith" } },
    { "SecondPairWordNeedsTags", "Talk to John Smith", "Talk to John Smith", {} },
    { "SecondPairWordUntagged", "Talk to John Smyth", "Talk to John Smith", { "Smith" } },
    { "SecondPairWordTagged", "Talk to John Smyth", "Talk to John Smith", { "John Smith" }, {},
        { { "John", NameTag::PersonalName }, { "Smith", NameTag::PersonalName } } },
    { "OnlyOneWordTagged", "Talk to John Smyth", "Talk to John Smith", { "Smith" }, {},
        { { "Smith", NameTag::PersonalName } } },
    { "Acronym", "ping the api team", "ping the API team", { "API" } },
    { "CamelCase", "open the github page", "open the GitHub page", { "GitHub" } },
    { "StopOneCharacterAndKnownWords", "ok", "ok the with x new 2024 thanks Kubernetes", { "new", "2024", "thanks" },
        { "kubernetes" } },
    { "RepeatedWordOnce", "hi", "hi Kafka and kafka again", { "Kafka" } },
    { "KnownReplacementTarget", "we use postgres", "we use PostgreSQL now", { "now" }, { "postgresql" } },
    { "LongWordInFull", "see", "see " + seventyLetters, { seventyLetters } },
    { "LongPhraseNotProposed", "meet bob", "meet Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa Bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        { "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "Bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb" } },
    { "EmptyPasted", "  \n", "Acme Rocket launch", { "Acme", "Rocket", "launch" } },
    { "DecomposedKnownWord", "visit", QStringLiteral("visit Cafe\u0301"), {}, { QStringLiteral("caf\u00e9") } },
    { "ComposedEqualsDecomposed", QStringLiteral("Caf\u00e9 open"), QStringLiteral("Cafe\u0301 open"), {} },
    { "TaggedNameInInsertedWords", "call", "call Marta tomorrow", { "Marta", "tomorrow" }, {},
        { { "Marta", NameTag::PlaceName } } },
    { "OtherWordsOfTheFieldCountAsInserted", "send it", "Dear Ola, send it", { "Dear", "Ola" } },
};

class LearnTermsTest : public ::testing::TestWithParam<LearnCase> { };

TEST_P(LearnTermsTest, ProposesInOrder)
{
    const LearnCase &c = GetParam();
    FakeNameTagger tagger;
    tagger.names = c.names;
    QSet<QString> known;
    for (const QString &word : c.known)
        known.insert(UnicodeText::lowercasedKey(word));
    EXPECT_EQ(VocabularyLearner(&tagger).learnTerms(c.pasted, c.edited, known), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LearnTermsTest, ::testing::ValuesIn(learnCases), test::CaseName());

struct WordsCase {
    const char *name;
    QString text;
    QStringList words;
    QList<bool> gaps;
};

const WordsCase wordsCases[] = {
    { "Empty", "", {}, {} },
    { "OnlySpaces", "  \n ", {}, {} },
    { "OneWord", " word. ", { "word" }, {} },
    { "Apostrophe", QStringLiteral("don\u2019t"), { "don", "t" }, { false } },
    { "Hyphen", "e-mail", { "e", "mail" }, { true } },
    { "UnicodeHyphens", QStringLiteral("a\u2010b\u2011c"), { "a", "b", "c" }, { true, true } },
    { "EnDashIsNoJoin", QStringLiteral("a \u2013 b"), { "a", "b" }, { false } },
    { "Punctuation", "a, b. c/d e:f", { "a", "b", "c", "d", "e", "f" }, { false, false, false, true, false } },
    { "LineBreakJoins", "a\nb\r\nc", { "a", "b", "c" }, { true, true } },
    { "EdgesBelongToNoGap", ".a b.", { "a", "b" }, { true } },
    { "Numbers", "2024 Q1 \u0663\u0664", { "2024", "Q1", QStringLiteral("\u0663\u0664") }, { true, true } },
    { "DecomposedStaysWhole", QStringLiteral("Cafe\u0301 ok"), { QStringLiteral("Cafe\u0301"), "ok" }, { true } },
    { "MarkWithoutBase", QStringLiteral("\u0301abc"), { "abc" }, {} },
    { "Emoji", QStringLiteral("hi \U0001F44D\U0001F3FD there \U0001F468\u200D\U0001F469"), { "hi", "there" },
        { false } },
    { "RightToLeft", QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0643"),
        { QStringLiteral("\u0645\u0631\u062D\u0628\u0627"), QStringLiteral("\u0628\u0643") }, { true } },
    { "ZeroWidthSpaceSplits", QStringLiteral("a\u200Bb"), { "a", "b" }, { false } },
    { "LoneSurrogate", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), { "a", "b" }, { false } },
    { "NoBreakSpaceJoins", QStringLiteral("a\u00A0b"), { "a", "b" }, { true } },
};

class WordsTest : public ::testing::TestWithParam<WordsCase> { };

TEST_P(WordsTest, WordsAndGaps)
{
    const WordsCase &c = GetParam();
    EXPECT_EQ(VocabularyLearner::words(c.text), c.words);
    EXPECT_EQ(VocabularyLearner::joinableGaps(c.text), c.gaps);
}

INSTANTIATE_TEST_SUITE_P(Cases, WordsTest, ::testing::ValuesIn(wordsCases), test::CaseName());

struct PatternCase {
    const char *name;
    QString text;
    QStringList expected;
};

const PatternCase patternCases[] = {
    { "Acronym", "NASA launch", { "NASA" } },
    { "AcronymTooLong", QString(21, u'A'), {} },
    { "AcronymOfTwenty", QString(20, u'A'), { QString(20, u'A') } },
    { "NoAcronymInsideNonAsciiWord", QStringLiteral("\u00c4PI"), {} },
    { "NoAcronymBeforeNonAsciiLetter", QStringLiteral("API\u00e9"), {} },
    { "CamelCase", "use GitHub and YouTube", { "GitHub", "YouTube" } },
    { "NoCamelCaseAfterNonAsciiLetter", QStringLiteral("\u00e9GitHub"), {} },
    { "NoCamelCaseBeforeNonAsciiLetter", QStringLiteral("GitHub\u00fc"), {} },
    { "NonAsciiCapitalsAreNoAcronym", QStringLiteral("\u00c4\u00d6"), {} },
    { "AcronymBesideDigitIsNone", "A1 API2", {} },
    { "StopAndKnownWordsSkipped", "IT OK", { "OK" } },
    { "Once", "API and API", { "API" } },
};

class NameLikeWordsTest : public ::testing::TestWithParam<PatternCase> { };

TEST_P(NameLikeWordsTest, Patterns)
{
    const PatternCase &c = GetParam();
    EXPECT_EQ(VocabularyLearner().nameLikeWords(c.text, {}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NameLikeWordsTest, ::testing::ValuesIn(patternCases), test::CaseName());

TEST(NameLikeWordsTest, TaggedNamesComeFirstAndKnownWordsAreSkipped)
{
    FakeNameTagger tagger { { "Oslo", NameTag::PlaceName }, { "Acme", NameTag::OrganizationName },
        { "Ann", NameTag::PersonalName } };
    const VocabularyLearner learner(&tagger);
    EXPECT_EQ(learner.nameLikeWords("NASA Oslo Acme Ann", { QStringLiteral("ann") }),
        (QStringList { "Oslo", "Acme", "NASA" }));
    EXPECT_TRUE(learner.nameLikeWords(" \n", {}).isEmpty());
}

TEST(VocabularyLearnerTest, MyersPrefersInsertionOnTies)
{
    // [a b] to [b a]: two scripts of two edits; the rule that takes diagonal k + 1 when the
    // points tie keeps b and inserts the second a.
    EXPECT_EQ(VocabularyLearner::insertedIndices({ "a", "b" }, { "b", "a" }), (QList<qsizetype> { 1 }));
    EXPECT_EQ(
        VocabularyLearner::insertedIndices({ "a", "b", "c" }, { "a", "x", "c", "y" }), (QList<qsizetype> { 1, 3 }));
    EXPECT_EQ(VocabularyLearner::insertedIndices({}, { "a", "b" }), (QList<qsizetype> { 0, 1 }));
    EXPECT_EQ(VocabularyLearner::insertedIndices({ "a", "b" }, {}), (QList<qsizetype> {}));
    EXPECT_EQ(VocabularyLearner::insertedIndices({ QStringLiteral("Caf\u00e9") }, { QStringLiteral("Cafe\u0301") }),
        (QList<qsizetype> {}));
}

QStringList numberedWords(const QString &stem, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << stem + QString::number(i);
    return words;
}

TEST(VocabularyLearnerTest, EditBoundEndsTheSearch)
{
    const QStringList pasted = numberedWords("p", 10);
    // 999 insertions and one removal: within the bound.
    QStringList within = pasted.mid(1) + numberedWords("w", 999);
    EXPECT_EQ(VocabularyLearner::insertedIndices(pasted, within)->size(), 999);
    // 1,001 edits: past it, however the lengths compare.
    QStringList past = pasted.mid(1) + numberedWords("w", 1000);
    EXPECT_FALSE(VocabularyLearner::insertedIndices(pasted, past));
    QStringList swapped = numberedWords("x", 10) + numberedWords("y", 491);
    EXPECT_FALSE(VocabularyLearner::insertedIndices(numberedWords("z", 510), swapped));

    FakeNameTagger tagger;
    const VocabularyLearner learner(&tagger);
    EXPECT_TRUE(learner.learnTerms(pasted.join(u' '), past.join(u' '), {}).isEmpty());
    EXPECT_TRUE(tagger.taggedTexts.isEmpty()) << "nothing is tagged past the bound";
    EXPECT_EQ(learner.learnTerms(pasted.join(u' '), within.join(u' '), {}).size(), 999);
}

TEST(VocabularyLearnerTest, EditedTextTaggedAtMostOnce)
{
    // Two pairs whose second word changed both need the tagger test of the edited text.
    FakeNameTagger tagger { { "Ann", NameTag::PersonalName }, { "Lee", NameTag::PersonalName },
        { "Bo", NameTag::PersonalName }, { "Kim", NameTag::PersonalName } };
    const VocabularyLearner learner(&tagger);
    const QString edited = QStringLiteral("Ann Lee met Bo Kim");
    EXPECT_EQ(learner.learnTerms("Ann Li met Bo Kym", edited, {}), (QStringList { "Ann Lee", "Bo Kim" }));
    EXPECT_EQ(tagger.taggedTexts.count(edited), 1);
}

TEST(VocabularyLearnerTest, StopWordsAreTheFixedHundredAndOne)
{
    const QSet<QString> &words = VocabularyLearner::stopWords();
    EXPECT_EQ(words.size(), 101);
    for (const char *word : { "a", "the", "whose", "such", "i", "against" })
        EXPECT_TRUE(words.contains(QString::fromLatin1(word))) << word;
    EXPECT_FALSE(words.contains(QStringLiteral("new")));
}

struct TaggerCase {
    const char *name;
    QString text;
    QStringList names;
};

const TaggerCase taggerCases[] = {
    { "SentenceStartIsNoName", "Paris is far. Anna went to Oslo", { "Oslo" } },
    { "AfterQuestionAndEllipsis", QStringLiteral("Really? Bob said\u2026 Tom left"), {} },
    { "AfterLineBreak", "met Ola\nKari came", { "Ola" } },
    { "MidSentenceName", "we met Anna and Ben", { "Anna", "Ben" } },
    { "AcronymHasNoLowerCase", "ping the API", {} },
    { "StopWordCapitalised", "yes And then", {} },
    { "NonAsciiName", QStringLiteral("hi \u00c5sa"), { QStringLiteral("\u00c5sa") } },
    { "DecomposedName", QStringLiteral("hi A\u030Asa"), { QStringLiteral("A\u030Asa") } },
};

class HeuristicNameTaggerTest : public ::testing::TestWithParam<TaggerCase> { };

TEST_P(HeuristicNameTaggerTest, TagsPersonalNames)
{
    const TaggerCase &c = GetParam();
    QStringList names;
    for (const NameToken &token : HeuristicNameTagger().tag(c.text)) {
        if (token.tag) {
            EXPECT_EQ(*token.tag, NameTag::PersonalName);
            names << c.text.mid(token.range.start, token.range.end - token.range.start);
        }
    }
    EXPECT_EQ(names, c.names);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeuristicNameTaggerTest, ::testing::ValuesIn(taggerCases), test::CaseName());

TEST(HeuristicNameTaggerTest, FeedsThePairTest)
{
    const HeuristicNameTagger tagger;
    const VocabularyLearner learner(&tagger);
    EXPECT_EQ(learner.learnTerms("Talk to John Smyth", "Talk to John Smith", {}), (QStringList { "John Smith" }));
}

} // namespace
} // namespace lirwen
