#pragma once

#include <QString>

namespace lirwen {

// Classes of one user-perceived character (a grapheme cluster, as GraphemeText splits text).
class TextCharacter {
public:
    // Unicode White_Space, line breaks and the no-break space included, judged by the first
    // scalar as the platform's character property does.
    static bool isWhitespace(const QString &character);
    // Made only of space separators and the horizontal tab; line breaks are not blanks.
    static bool isBlank(const QString &character);
    // Exactly U+0020 or U+0009.
    static bool isSpaceOrTab(const QString &character);
};

} // namespace lirwen
