#pragma once

#include <QStringView>

namespace lirwen {

// Classes of user-perceived characters (grapheme clusters) for the replacement rules. A
// property given per code point is taken from the character's first code point.
class CharacterClass {
public:
    CharacterClass() = delete;

    static bool isLetter(QStringView character); // general category L*
    static bool isNumber(QStringView character); // any numeric type
    static bool isWordCharacter(QStringView character); // letter, number or "_"
    // A single code point with the Uppercase property, or a character that upper-casing
    // leaves alone and lower-casing changes; isLowerCase swaps the roles.
    static bool isUpperCase(QStringView character);
    static bool isLowerCase(QStringView character);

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
