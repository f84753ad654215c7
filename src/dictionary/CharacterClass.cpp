#include "dictionary/CharacterClass.h"

#include "dictionary/UnicodeText.h"

#include <optional>
#include <unicode/uchar.h>

namespace lirwen {

namespace {

char32_t firstCodePoint(QStringView character)
{
    if (character.isEmpty())
        return 0;
    if (character.size() >= 2 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character[0].unicode();
}

bool isSingleCodePoint(QStringView character)
{
    return character.size() == 1 || (character.size() == 2 && character[0].isHighSurrogate());
}

// A lone ASCII character, whose classes need no look-up.
std::optional<char16_t> asciiCharacter(QStringView character)
{
    if (character.size() == 1 && character[0].unicode() < 0x80)
        return character[0].unicode();
    return std::nullopt;
}

bool isAsciiUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

bool isAsciiLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

template <typename Visit> void forEachCharacter(QStringView text, Visit visit)
{
    if (UnicodeText::isSimpleLatin(text)) {
        // One code unit a character; a CR LF pair counts as its CR, which is in no class here.
        for (qsizetype i = 0; i < text.size(); ++i)
            if (!visit(text.sliced(i, 1), i, i + 1))
                return;
        return;
    }
    const QList<qsizetype> boundaries = UnicodeText::graphemeBoundaries(text);
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
        if (!visit(text.sliced(boundaries[i], boundaries[i + 1] - boundaries[i]), boundaries[i], boundaries[i + 1]))
            return;
    }
}

} // namespace

bool CharacterClass::isLetter(QStringView character)
{
    if (const auto c = asciiCharacter(character))
        return isAsciiUpper(*c) || isAsciiLower(*c);
    return (U_GET_GC_MASK(UChar32(firstCodePoint(character))) & U_GC_L_MASK) != 0;
}

bool CharacterClass::isNumber(QStringView character)
{
    if (const auto c = asciiCharacter(character))
        return *c >= u'0' && *c <= u'9';
    return !character.isEmpty()
        && u_getIntPropertyValue(UChar32(firstCodePoint(character)), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool CharacterClass::isWordCharacter(QStringView character)
{
    return character.startsWith(u'_') || isLetter(character) || isNumber(character);
}

bool CharacterClass::isUpperCase(QStringView character)
{
    if (const auto c = asciiCharacter(character))
        return isAsciiUpper(*c);
    if (isSingleCodePoint(character) && u_hasBinaryProperty(UChar32(firstCodePoint(character)), UCHAR_UPPERCASE))
        return true;
    return UnicodeText::uppercased(character) == character && UnicodeText::lowercased(character) != character;
}

bool CharacterClass::isLowerCase(QStringView character)
{
    if (const auto c = asciiCharacter(character))
        return isAsciiLower(*c);
    if (isSingleCodePoint(character) && u_hasBinaryProperty(UChar32(firstCodePoint(character)), UCHAR_LOWERCASE))
        return true;
    return UnicodeText::lowercased(character) == character && UnicodeText::uppercased(character) != character;
}

bool CharacterClass::isWrittenInLowerCase(QStringView text)
{
    bool sawLetter = false;
    bool allLower = true;
    forEachCharacter(text, [&](QStringView character, qsizetype, qsizetype) {
        if (!isLetter(character))
            return true;
        sawLetter = true;
        allLower = isLowerCase(character);
        return allLower;
    });
    return sawLetter && allLower;
}

bool CharacterClass::areAllLettersUpperCase(QStringView text)
{
    bool allUpper = true;
    forEachCharacter(text, [&](QStringView character, qsizetype, qsizetype) {
        allUpper = !isLetter(character) || isUpperCase(character);
        return allUpper;
    });
    return allUpper;
}

bool CharacterClass::isAllWordCharacters(QStringView text)
{
    bool all = !text.isEmpty();
    forEachCharacter(text, [&](QStringView character, qsizetype, qsizetype) {
        all = isWordCharacter(character);
        return all;
    });
    return all;
}

CharacterClass::Span CharacterClass::firstLetter(QStringView text)
{
    Span span;
    forEachCharacter(text, [&](QStringView character, qsizetype start, qsizetype end) {
        if (!isLetter(character))
            return true;
        span = { start, end };
        return false;
    });
    return span;
}

} // namespace lirwen
