#include "platform/UnicodeText.h"

#include "support/BreakTestData.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/uversion.h>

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
    const QByteArray data = test::readFile(QStringLiteral(PELKO_PLATFORM_FIXTURES "/WordBreakTest-15.0.0.txt"));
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

// Every line of the Unicode grapheme-break test data of the Unicode version ICU implements.
TEST(UnicodeText, GraphemeBoundariesFollowTheUnicodeTestData)
{
    const QByteArray data = test::readFile(QStringLiteral(PELKO_UNICODE_DATA "/GraphemeBreakTest.txt"));
    ASSERT_FALSE(data.isEmpty()) << "install the unicode-data package";
    const QStringList lines = QString::fromUtf8(data).split(u'\n');
    // "# GraphemeBreakTest-15.0.0.txt": the data must be that of ICU's Unicode version.
    ASSERT_TRUE(
        lines.first().startsWith(QStringLiteral("# GraphemeBreakTest-%1.").arg(QLatin1String(U_UNICODE_VERSION))))
        << lines.first().toStdString();
    int tested = 0;
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const test::BreakTestLine parsed = test::parseBreakTestLine(line);
        EXPECT_EQ(UnicodeText::graphemeBoundaries(parsed.text), parsed.boundaries) << line.toStdString();
        EXPECT_EQ(UnicodeText::graphemeCount(parsed.text), parsed.boundaries.size() - 1) << line.toStdString();
        ++tested;
    }
    EXPECT_GT(tested, 600);
}

// Characters that Qt 6.4's boundary finder splits or that a cut by code units would break.
const QString thumbsUp = QString::fromUtf8("\xF0\x9F\x91\x8D");
const QString germanFlag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
const QString frenchFlag = QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7");
const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
const QString darkWave = QString::fromUtf8("\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBF");
const QString hangulSyllable = QString::fromUtf8("\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8");
const QString accentedE = QString::fromUtf8("e\xCC\x81");

struct CutCase {
    const char *name;
    friend void PrintTo(const CutCase &c, std::ostream *os) { *os << c.name; }
    QStringList characters; // the text, one character an entry
};

class GraphemeCutTest : public ::testing::TestWithParam<CutCase> { };

// Cut at every count, from the front and from the back, each cut is whole characters.
TEST_P(GraphemeCutTest, CutsNeverSplitACharacter)
{
    const QStringList &characters = GetParam().characters;
    const QString text = characters.join(QString());
    EXPECT_EQ(UnicodeText::graphemeClusters(text), characters);
    EXPECT_EQ(UnicodeText::graphemeCount(text), characters.size());
    for (qsizetype n = 0; n <= characters.size() + 1; ++n) {
        EXPECT_EQ(
            UnicodeText::graphemePrefix(text, n), characters.first(std::min(n, characters.size())).join(QString()))
            << n;
        EXPECT_EQ(UnicodeText::graphemeSuffix(text, n), characters.last(std::min(n, characters.size())).join(QString()))
            << n;
    }
}

INSTANTIATE_TEST_SUITE_P(UnicodeText, GraphemeCutTest,
    ::testing::Values(CutCase { "flagAfterEmoji", { thumbsUp, germanFlag } },
        CutCase { "flagsInARow", { germanFlag, frenchFlag, germanFlag } },
        CutCase { "zwjSequenceAndSkinTone", { QStringLiteral("a"), family, darkWave, QStringLiteral("b") } },
        CutCase { "hangulAndCombiningMarks", { hangulSyllable, accentedE, QStringLiteral("\r\n"), accentedE } },
        CutCase { "latinOnly", { QStringLiteral("x"), QStringLiteral("\r\n"), QStringLiteral("y") } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UnicodeText, SingleCharacterIsOneWholeCluster)
{
    EXPECT_TRUE(UnicodeText::isSingleGrapheme(family));
    EXPECT_TRUE(UnicodeText::isSingleGrapheme(germanFlag));
    EXPECT_TRUE(UnicodeText::isSingleGrapheme(accentedE));
    EXPECT_FALSE(UnicodeText::isSingleGrapheme(thumbsUp + germanFlag));
    EXPECT_FALSE(UnicodeText::isSingleGrapheme(QString()));
}

// Tokens match whole characters under canonical equivalence, also right after an emoji.
TEST(UnicodeText, SplitsAtWholeTokens)
{
    using Pieces = QList<std::pair<QString, bool>>;
    auto split = [](const QString &text, const QStringList &tokens) {
        Pieces out;
        for (const auto &piece : UnicodeText::splitAtTokens(text, tokens))
            out.append({ piece.text, piece.isToken });
        return out;
    };
    EXPECT_EQ(split(thumbsUp + germanFlag + QStringLiteral("!"), { germanFlag }),
        (Pieces { { thumbsUp, false }, { germanFlag, true }, { QStringLiteral("!"), false } }));
    // The token written composed matches the text written decomposed, and goes back as the token.
    EXPECT_EQ(split(QStringLiteral("caf") + accentedE, { QString::fromUtf8("\xC3\xA9") }),
        (Pieces { { QStringLiteral("caf"), false }, { QString::fromUtf8("\xC3\xA9"), true } }));
    // Half a character is no match: the mark belongs to the e.
    EXPECT_EQ(split(accentedE, { QStringLiteral("e") }), (Pieces { { accentedE, false } }));
    EXPECT_EQ(split(QStringLiteral("@ab@a"), { QStringLiteral("@ab"), QStringLiteral("@a") }),
        (Pieces { { QStringLiteral("@ab"), true }, { QStringLiteral("@a"), true } }));
    EXPECT_TRUE(UnicodeText::canonicallyContains(QStringLiteral("caf") + accentedE, QString::fromUtf8("f\xC3\xA9")));
    EXPECT_FALSE(UnicodeText::canonicallyContains(accentedE, QString::fromUtf8("\xC3\xA8")));
}

struct ClassCase {
    const char *name;
    friend void PrintTo(const ClassCase &c, std::ostream *os) { *os << c.name; }
    QString character;
    bool whitespace;
    bool blank;
    bool letter;
    bool number;
};

class CharacterClassTest : public ::testing::TestWithParam<ClassCase> { };

TEST_P(CharacterClassTest, ClassifiesOneCharacter)
{
    const ClassCase &c = GetParam();
    EXPECT_EQ(UnicodeText::isWhitespace(c.character), c.whitespace);
    EXPECT_EQ(UnicodeText::isBlank(c.character), c.blank);
    EXPECT_EQ(UnicodeText::isLetter(c.character), c.letter);
    EXPECT_EQ(UnicodeText::isNumber(c.character), c.number);
}

INSTANTIATE_TEST_SUITE_P(UnicodeText, CharacterClassTest,
    ::testing::Values(ClassCase { "space", QStringLiteral(" "), true, true, false, false },
        ClassCase { "tab", QStringLiteral("\t"), true, true, false, false },
        ClassCase { "lineFeed", QStringLiteral("\n"), true, false, false, false },
        ClassCase { "crlf", QStringLiteral("\r\n"), true, false, false, false },
        ClassCase { "noBreakSpace", QString::fromUtf8("\xC2\xA0"), true, true, false, false },
        ClassCase { "ideographicSpace", QString::fromUtf8("\xE3\x80\x80"), true, true, false, false },
        ClassCase { "lineSeparator", QString::fromUtf8("\xE2\x80\xA8"), true, false, false, false },
        ClassCase { "zeroWidthSpace", QString::fromUtf8("\xE2\x80\x8B"), false, false, false, false },
        ClassCase { "accentedLetter", accentedE, false, false, true, false },
        ClassCase { "hangul", hangulSyllable, false, false, true, false },
        ClassCase { "arabicIndicDigit", QString::fromUtf8("\xD9\xA3"), false, false, false, true },
        ClassCase { "vulgarFraction", QString::fromUtf8("\xC2\xBD"), false, false, false, true },
        ClassCase { "flag", germanFlag, false, false, false, false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UnicodeTextTest, WhitespaceBelowCombiningMarksIsUnicodesOwn)
{
    for (char16_t unit = 0; unit < 0x300; ++unit)
        EXPECT_EQ(UnicodeText::isWhitespace(QStringView(&unit, 1)), bool(u_isUWhiteSpace(UChar32(unit)))) << int(unit);
}

} // namespace
} // namespace lirwen
