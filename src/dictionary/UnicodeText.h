#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace lirwen {

// The Unicode text services the dictionary needs, over ICU: default (root-locale) case
// mappings, canonical equivalence, trimming and user-perceived characters (grapheme clusters).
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

    // The duplicate key of a text: lower-cased, then composed, so canonically equivalent
    // texts share one key.
    static QString lowercasedKey(QStringView text);

    // Removes white space and line breaks (the White_Space property) at both ends.
    static QString trimmed(QStringView text);

    static qsizetype graphemeCount(QStringView text);
    // The text cut to its first `count` user-perceived characters.
    static QString graphemePrefix(QStringView text, qsizetype count);
    // Trimmed, then cut to `maxCharacters`; empty when nothing is left.
    static QString trimmedAndCut(QStringView text, qsizetype maxCharacters);

    // True when every code unit is below U+0300, where each code point is a character of
    // its own (a carriage return and line feed excepted) and composed already.
    static bool isSimpleLatin(QStringView text);

    // Every grapheme-cluster boundary of the text in UTF-16 offsets, 0 and the length included.
    static QList<qsizetype> graphemeBoundaries(QStringView text);

    // Every boundary of the default word segmentation (UAX #29), 0 and the length included.
    static QList<qsizetype> wordBoundaries(QStringView text);

    // The word segments of the default word boundaries (no spaces, no punctuation), as
    // [start, end) UTF-16 offsets in text order.
    struct Range {
        qsizetype start;
        qsizetype end;
    };
    static QList<Range> wordRanges(QStringView text);
};

} // namespace lirwen
