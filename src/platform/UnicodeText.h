#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace lirwen {

// The program's one notion of text over ICU: default (root-locale) case mappings, canonical
// equivalence, trimming, user-perceived characters (extended grapheme clusters), default word
// boundaries and the classes of a character. Qt's boundary finder is not used: Qt 6.4 splits
// some emoji sequences that ICU keeps whole. Safe on any thread.
class UnicodeText {
public:
    UnicodeText() = delete;

    // The default full case mappings, the same in every locale.
    static QString lowercased(QStringView text);
    static QString uppercased(QStringView text);
    static QString caseFolded(QStringView text);

    static QString nfc(QStringView text);
    static QString nfd(QStringView text);
    static bool canonicallyEqual(QStringView a, QStringView b);
    // Equal for canonically equivalent strings.
    static size_t canonicalHash(QStringView text, size_t seed = 0);
    // Whether `part` occurs in `text` once both are composed.
    static bool canonicallyContains(QStringView text, QStringView part);

    // The duplicate key of a text: lower-cased, then composed, so canonically equivalent
    // texts share one key.
    static QString lowercasedKey(QStringView text);

    // Removes white space and line breaks (the White_Space property) at both ends.
    static QString trimmed(QStringView text);
    // Removes the blanks of a line at both ends: tab and the space separators (Zs). Line
    // breaks stay.
    static QString trimmedBlanks(QStringView text);

    // User-perceived characters.
    static qsizetype graphemeCount(QStringView text);
    static bool isSingleGrapheme(QStringView text);
    static QStringList graphemeClusters(QStringView text);
    // The text cut to its first / last `count` characters; never half of one.
    static QString graphemePrefix(QStringView text, qsizetype count);
    static QString graphemeSuffix(QStringView text, qsizetype count);
    // Trimmed, then cut to `maxCharacters`; empty when nothing is left.
    static QString trimmedAndCut(QStringView text, qsizetype maxCharacters);
    // Every grapheme-cluster boundary of the text in UTF-16 offsets, 0 and the length included.
    static QList<qsizetype> graphemeBoundaries(QStringView text);

    // True when every code unit is below U+0300, where each code point is a character of
    // its own (a carriage return and line feed excepted) and composed already.
    static bool isSimpleLatin(QStringView text);

    // Every boundary of the default word segmentation (UAX #29, the colon joining letters
    // as there), 0 and the length included.
    static QList<qsizetype> wordBoundaries(QStringView text);

    // The word segments of the default word boundaries (no spaces, no punctuation), as
    // [start, end) UTF-16 offsets in text order.
    struct Range {
        qsizetype start;
        qsizetype end;
    };
    static QList<Range> wordRanges(QStringView text);

    // The text cut into runs of plain text and whole tokens, matched character by character
    // under canonical equivalence. At each character the tokens are tried in the given order
    // (longest first, so a token never takes a longer one's place).
    struct Piece {
        QString text;
        bool isToken;
    };
    static QList<Piece> splitAtTokens(QStringView text, const QStringList &sortedTokens);

    // Classes of one character (a grapheme cluster). A property given per code point is
    // taken from the character's first code point.
    static bool isLetter(QStringView character); // general category L*
    static bool isAlphabetic(QStringView character); // the Alphabetic property
    static bool isNumber(QStringView character); // any numeric type
    static bool isWordCharacter(QStringView character); // letter, number or "_"
    // The \w of Unicode regular expressions: alphabetic, mark, decimal digit, connector
    // punctuation or join control.
    static bool isRegexWordCharacter(QStringView character);
    // A single code point with the Uppercase property, or a character that upper-casing
    // leaves alone and lower-casing changes; isLowerCase swaps the roles.
    static bool isUpperCase(QStringView character);
    static bool isLowerCase(QStringView character);
    // White_Space, line breaks and the no-break space included.
    static bool isWhitespace(QStringView character);
    // The same for a code unit below U+0300, where the property holds for these alone.
    static constexpr bool isLatinWhitespace(char16_t unit)
    {
        return (unit >= 0x09 && unit <= 0x0d) || unit == 0x20 || unit == 0x85 || unit == 0xa0;
    }
    // Made only of space separators and the horizontal tab; line breaks are not blanks.
    static bool isBlank(QStringView character);

    // Classes of a whole text, character by character.
    // At least one letter, and every letter lower-case.
    static bool isWrittenInLowerCase(QStringView text);
    // Every letter upper-case (true for a text without letters).
    static bool areAllLettersUpperCase(QStringView text);
    // Not empty, and every character a word character.
    static bool isAllWordCharacters(QStringView text);
    // The first character of the text that is a letter, as [start, end) offsets, or start -1.
    struct Span {
        qsizetype start = -1;
        qsizetype end = -1;
    };
    static Span firstLetter(QStringView text);
};

} // namespace lirwen
