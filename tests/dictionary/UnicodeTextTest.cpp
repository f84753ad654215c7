#include "dictionary/UnicodeText.h"

#include "DictionaryTestData.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

namespace lirwen {
namespace {

struct GraphemeCase {
    const char *name;
    friend void PrintTo(const GraphemeCase &c, std::ostream *os) { *os << c.name; }
    QString text;
    qsizetype count;
};

class GraphemeCountTest : public ::testing::TestWithParam<GraphemeCase> { };

TEST_P(GraphemeCountTest, CountsUserPerceivedCharacters)
{
    EXPECT_EQ(UnicodeText::graphemeCount(GetParam().text), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(UnicodeText, GraphemeCountTest,
    ::testing::Values(GraphemeCase { "empty", QString(), 0 }, GraphemeCase { "ascii", QStringLiteral("abc"), 3 },
        GraphemeCase { "crlf", QStringLiteral("a\r\nb"), 3 },
        // e + combining acute, and a with two combining marks
        GraphemeCase { "combiningMarks",
            QString::fromUtf8("e\xCC\x81"
                              "a\xCC\x88\xCC\xA3"),
            2 },
        // man, ZWJ, woman, ZWJ, girl: one family
        GraphemeCase { "zwjFamily",
            QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"), 1 },
        // waving hand with a skin-tone modifier, then a flag (two regional indicators)
        GraphemeCase { "modifierAndFlag",
            QString::fromUtf8("\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD\xF0\x9F\x87\xAB\xF0\x9F\x87\xAE"), 2 },
        // Hangul jamo L V T make one syllable
        GraphemeCase { "hangulJamo", QString::fromUtf8("\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8"), 1 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UnicodeText, CutKeepsWholeCharactersAndTrimsUnicodeSpace)
{
    const QString family
        = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    const QString cut = UnicodeText::trimmedAndCut(QString(59, u'x') + family + QStringLiteral("yz"), 60);
    EXPECT_EQ(cut, QString(59, u'x') + family);

    const QString decomposed = QString::fromUtf8("e\xCC\x81");
    EXPECT_EQ(UnicodeText::graphemePrefix(decomposed + decomposed, 1), decomposed);

    // no-break space, ideographic space, line separator and a tab around the text
    EXPECT_EQ(
        UnicodeText::trimmed(QString::fromUtf8("\xC2\xA0\xE3\x80\x80 a b\t\xE2\x80\xA8\n")), QStringLiteral("a b"));
    EXPECT_EQ(UnicodeText::trimmedAndCut(QStringLiteral(" \n\t "), 60), QString());
}

TEST(UnicodeText, KeysMeetUnderCanonicalEquivalenceAndDefaultLowerCase)
{
    const QString precomposed = QString::fromUtf8("Caf\xC3\xA9");
    const QString decomposed = QString::fromUtf8("CAFE\xCC\x81");
    EXPECT_EQ(UnicodeText::lowercasedKey(precomposed), UnicodeText::lowercasedKey(decomposed));
    EXPECT_TRUE(UnicodeText::canonicallyEqual(QString::fromUtf8("Caf\xC3\xA9"), QString::fromUtf8("Cafe\xCC\x81")));
    EXPECT_FALSE(UnicodeText::canonicallyEqual(QStringLiteral("cafe"), QStringLiteral("Cafe")));
    EXPECT_EQ(UnicodeText::canonicalHash(QString::fromUtf8("Caf\xC3\xA9")),
        UnicodeText::canonicalHash(QString::fromUtf8("Cafe\xCC\x81")));
    // The default mapping, not the Turkish one: capital I lowers to i in every locale.
    EXPECT_EQ(UnicodeText::lowercased(QStringLiteral("ISTANBUL")), QStringLiteral("istanbul"));
    // A full mapping may lengthen the text.
    EXPECT_EQ(UnicodeText::uppercased(QString::fromUtf8("\xC3\x9F")), QStringLiteral("SS"));
}

// The shortcut for text below U+0300 (one character a code point, CR LF apart) rests on
// there being no marks, joiners or jamo there.
TEST(UnicodeText, CodePointsBelowCombiningMarksStandAlone)
{
    for (UChar32 c = 0; c < 0x300; ++c) {
        const int kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
        EXPECT_TRUE(kind == U_GCB_OTHER || kind == U_GCB_CONTROL || kind == U_GCB_CR || kind == U_GCB_LF) << c;
    }
    EXPECT_EQ(
        UnicodeText::graphemeBoundaries(QString::fromUtf8("a\r\n\xC3\xA9\r")), (QList<qsizetype> { 0, 1, 3, 4, 5 }));
}

// Every line of the Unicode word-break test data: "÷" marks a boundary, "×" none, between
// code points given in hexadecimal.
TEST(UnicodeText, WordBoundariesFollowTheUnicodeTestData)
{
    const QByteArray data = test::readFile(QStringLiteral(PELKO_DICTIONARY_FIXTURES "/WordBreakTest-15.0.0.txt"));
    ASSERT_FALSE(data.isEmpty());
    int lines = 0;
    for (const QString &line : QString::fromUtf8(data).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const test::BreakTestLine parsed = test::parseBreakTestLine(line);
        EXPECT_EQ(UnicodeText::wordBoundaries(parsed.text), parsed.boundaries) << line.toStdString();
        ++lines;
    }
    EXPECT_GT(lines, 1000);
}

} // namespace
} // namespace lirwen
