#include "dictionary/RequestLists.h"

#include "DictionaryTestData.h"
#include "support/TestCase.h"

#include <gtest/gtest.h>

namespace lirwen {
namespace {

using test::numbered;

QList<VocabularyTerm> terms(const QStringList &texts)
{
    return test::termsWithTexts(texts);
}

QList<ReplacementRule> rules(const QList<QPair<QString, QString>> &pairs)
{
    return test::rulesWithSides(pairs);
}

const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
const QString eAcute = QString::fromUtf8("e\xCC\x81"); // e and a combining accent: one character

QString repeated(const QString &unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

struct VocabularyCase {
    const char *name;
    friend void PrintTo(const VocabularyCase &c, std::ostream *os) { *os << c.name; }
    QStringList terms;
    int limit;
    QStringList expected;
};

class RequestVocabularyTest : public ::testing::TestWithParam<VocabularyCase> { };

TEST_P(RequestVocabularyTest, TrimsCutsAndSendsEachKeyOnce)
{
    EXPECT_EQ(RequestLists::requestVocabulary(terms(GetParam().terms), GetParam().limit), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(RequestLists, RequestVocabularyTest,
    ::testing::Values(VocabularyCase { "firstOfThreeCasesWins", { "Kubernetes", " kubernetes ", "KUBERNETES" }, 200,
                          { "Kubernetes" } },
        VocabularyCase { "blankDroppedLongCut", { " \n ", QString(80, u'x') }, 200, { QString(60, u'x') } },
        VocabularyCase { "limitKeepsStoreOrder", numbered("term ", 300), 200, numbered("term ", 200) },
        VocabularyCase {
            "zwjSequenceIsOneCharacter", { QString(59, u'a') + family + "bc" }, 200, { QString(59, u'a') + family } },
        VocabularyCase { "combiningMarksStayWithTheirLetter", { repeated(eAcute, 61) }, 200, { repeated(eAcute, 60) } },
        VocabularyCase { "canonicalDuplicates", { QString::fromUtf8("Caf\xC3\xA9"), "CAFE\xCC\x81" }, 200,
            { QString::fromUtf8("Caf\xC3\xA9") } },
        VocabularyCase { "empty", {}, 200, {} }),
    test::CaseName());

struct ReplacementsCase {
    const char *name;
    friend void PrintTo(const ReplacementsCase &c, std::ostream *os) { *os << c.name; }
    QList<QPair<QString, QString>> rules;
    int limit;
    QList<DictionaryReplacementPayload> expected;
};

class RequestReplacementsTest : public ::testing::TestWithParam<ReplacementsCase> { };

TEST_P(RequestReplacementsTest, SendsOnePairPerFrom)
{
    EXPECT_EQ(RequestLists::requestReplacements(rules(GetParam().rules), GetParam().limit), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(RequestLists, RequestReplacementsTest,
    ::testing::Values(
        ReplacementsCase { "firstFromWins", { { "teh", "the" }, { "TEH", "tea" } }, 200, { { "teh", "the" } } },
        ReplacementsCase {
            "blankToDroppedTrailingBlankKept", { { "a", " \t" }, { "b", "bee " } }, 200, { { "b", "bee " } } },
        ReplacementsCase { "sameTextDroppedOtherCaseSent", { { "same", "same" }, { "iphone", "iPhone" } }, 200,
            { { "iphone", "iPhone" } } },
        ReplacementsCase {
            "canonicallyEqualSidesDropped", { { QString::fromUtf8("caf\xC3\xA9"), "cafe\xCC\x81" } }, 200, {} },
        ReplacementsCase { "fromTrimmedAndCut", { { " teh\n", "the" }, { QString(70, u'f'), "x" }, { "  ", "x" } }, 200,
            { { "teh", "the" }, { QString(60, u'f'), "x" } } },
        ReplacementsCase { "limit", { { "a", "1" }, { "b", "2" }, { "c", "3" } }, 2, { { "a", "1" }, { "b", "2" } } }),
    test::CaseName());

struct LibraryCase {
    const char *name;
    friend void PrintTo(const LibraryCase &c, std::ostream *os) { *os << c.name; }
    QStringList terms;
    QList<QPair<QString, QString>> rules;
    int limit;
    QStringList expected;
};

class RequestVocabularyLibraryTest : public ::testing::TestWithParam<LibraryCase> { };

TEST_P(RequestVocabularyLibraryTest, HoldsTermsThenBothRuleSides)
{
    const LibraryCase &c = GetParam();
    EXPECT_EQ(RequestLists::requestVocabularyLibrary(terms(c.terms), rules(c.rules), c.limit), c.expected);
}

INSTANTIATE_TEST_SUITE_P(RequestLists, RequestVocabularyLibraryTest,
    ::testing::Values(LibraryCase { "oneKeyOnceAcrossKinds", { "Alpha", "beta" }, { { "Beta", "Gamma" } }, 200,
                          { "Alpha", "beta", "Gamma" } },
        LibraryCase { "sidesDifferingInCase", {}, { { "iphone", "iPhone" }, { " x ", "" } }, 200, { "iphone", "x" } },
        LibraryCase { "limitWithinARule", { "a", "b" }, { { "c", "d" } }, 3, { "a", "b", "c" } },
        LibraryCase { "limitWithinTerms", { "a", "b", "c" }, { { "d", "e" } }, 2, { "a", "b" } },
        LibraryCase { "empty", {}, {}, 200, {} }),
    test::CaseName());

} // namespace
} // namespace lirwen
