#include "platform/UnicodeText.h"

#include <QHashFunctions>
#include <algorithm>
#include <memory>
#include <optional>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/rbbi.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>

namespace lirwen {

namespace {

const UChar *uchars(QStringView text)
{
    return reinterpret_cast<const UChar *>(text.utf16());
}

// Runs one of ICU's u_strTo* mappings, growing the buffer once when the first guess is short.
template <typename Mapping> QString mapped(QStringView text, Mapping mapping)
{
    if (text.isEmpty())
        return {};
    QString result(text.size() + 8, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = mapping(
        reinterpret_cast<UChar *>(result.data()), int32_t(result.size()), uchars(text), int32_t(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        result.resize(length);
        status = U_ZERO_ERROR;
        length = mapping(reinterpret_cast<UChar *>(result.data()), int32_t(result.size()), uchars(text),
            int32_t(text.size()), &status);
    }
    if (U_FAILURE(status))
        return text.toString();
    result.resize(length);
    return result;
}

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

QString normalized(QStringView text, const icu::Normalizer2 *(*instance)(UErrorCode &))
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *normalizer = instance(status);
    if (U_FAILURE(status) || isAscii(text))
        return text.toString();
    const icu::UnicodeString source(false, uchars(text), int32_t(text.size()));
    if (normalizer->isNormalized(source, status) && U_SUCCESS(status))
        return text.toString();
    status = U_ZERO_ERROR;
    const icu::UnicodeString result = normalizer->normalize(source, status);
    if (U_FAILURE(status))
        return text.toString();
    return QString(reinterpret_cast<const QChar *>(result.getBuffer()), result.length());
}

// ICU's root word rules follow CLDR, which takes the colon out of MidLetter ("a:b" splits);
// the default rules of UAX #29 keep it, so the rules are rebuilt with it put back.
icu::BreakIterator *createDefaultWordIterator()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> root(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    auto *rules = dynamic_cast<icu::RuleBasedBreakIterator *>(root.get());
    if (U_FAILURE(status) || !rules)
        return nullptr;
    icu::UnicodeString source = rules->getRules();
    source.findAndReplace(UNICODE_STRING_SIMPLE("$MidLetter=[\\p{Word_Break=MidLetter}-[\\:\\uFE55\\uFF1A]];"),
        UNICODE_STRING_SIMPLE("$MidLetter=[\\p{Word_Break=MidLetter}];"));
    UParseError parseError {};
    auto iterator = std::make_unique<icu::RuleBasedBreakIterator>(source, parseError, status);
    if (U_FAILURE(status))
        return root.release(); // the CLDR rules are the closest to hand
    return iterator.release();
}

// Break iterators are costly to create: one of each kind per thread, reused.
icu::BreakIterator *breakIterator(bool words, QStringView text)
{
    thread_local std::unique_ptr<icu::BreakIterator> characters;
    thread_local std::unique_ptr<icu::BreakIterator> wordIterator;
    std::unique_ptr<icu::BreakIterator> &slot = words ? wordIterator : characters;
    UErrorCode status = U_ZERO_ERROR;
    if (!slot) {
        slot.reset(words ? createDefaultWordIterator()
                         : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !slot) {
            slot.reset();
            return nullptr;
        }
    }
    UText utext = UTEXT_INITIALIZER;
    utext_openUChars(&utext, uchars(text), text.size(), &status);
    slot->setText(&utext, status); // keeps a shallow clone; the characters stay the caller's
    utext_close(&utext);
    return U_SUCCESS(status) ? slot.get() : nullptr;
}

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

// Calls visit(character, start, end) for each character until it answers false.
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

// A text's characters as written and, for comparing, each composed.
struct CanonicalCharacters {
    explicit CanonicalCharacters(QStringView text)
        : written(UnicodeText::graphemeClusters(text))
    {
        composed.reserve(written.size());
        for (const QString &c : std::as_const(written))
            composed << UnicodeText::nfc(c);
    }

    // Whether the characters from `position` on begin with every character of `prefix`.
    bool startsWithAt(qsizetype position, const CanonicalCharacters &prefix) const
    {
        if (prefix.composed.isEmpty() || position < 0 || position + prefix.composed.size() > composed.size())
            return false;
        for (qsizetype i = 0; i < prefix.composed.size(); ++i)
            if (composed.at(position + i) != prefix.composed.at(i))
                return false;
        return true;
    }

    QStringList written;
    QStringList composed;
};

} // namespace

QString UnicodeText::lowercased(QStringView text)
{
    return mapped(text, [](UChar *dest, int32_t capacity, const UChar *src, int32_t length, UErrorCode *status) {
        return u_strToLower(dest, capacity, src, length, "", status);
    });
}

QString UnicodeText::uppercased(QStringView text)
{
    return mapped(text, [](UChar *dest, int32_t capacity, const UChar *src, int32_t length, UErrorCode *status) {
        return u_strToUpper(dest, capacity, src, length, "", status);
    });
}

QString UnicodeText::caseFolded(QStringView text)
{
    return mapped(text, [](UChar *dest, int32_t capacity, const UChar *src, int32_t length, UErrorCode *status) {
        return u_strFoldCase(dest, capacity, src, length, U_FOLD_CASE_DEFAULT, status);
    });
}

QString UnicodeText::nfc(QStringView text)
{
    return normalized(text, &icu::Normalizer2::getNFCInstance);
}

QString UnicodeText::nfd(QStringView text)
{
    return normalized(text, &icu::Normalizer2::getNFDInstance);
}

bool UnicodeText::canonicallyEqual(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    if (isAscii(a) && isAscii(b))
        return false;
    return nfc(a) == nfc(b);
}

size_t UnicodeText::canonicalHash(QStringView text, size_t seed)
{
    return qHash(nfc(text), seed);
}

bool UnicodeText::canonicallyContains(QStringView text, QStringView part)
{
    if (isAscii(text) && isAscii(part))
        return text.contains(part);
    return nfc(text).contains(nfc(part));
}

QString UnicodeText::lowercasedKey(QStringView text)
{
    return nfc(lowercased(text));
}

QString UnicodeText::trimmed(QStringView text)
{
    // Every White_Space code point lies in the BMP, so code units can be tested one by one.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && u_isUWhiteSpace(text[start].unicode()))
        ++start;
    while (end > start && u_isUWhiteSpace(text[end - 1].unicode()))
        --end;
    return text.sliced(start, end - start).toString();
}

QString UnicodeText::trimmedBlanks(QStringView text)
{
    // Every space separator lies in the BMP as well.
    const auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.sliced(start, end - start).toString();
}

bool UnicodeText::isSimpleLatin(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; });
}

QList<qsizetype> UnicodeText::graphemeBoundaries(QStringView text)
{
    QList<qsizetype> boundaries;
    boundaries.reserve(text.size() + 1);
    if (isSimpleLatin(text)) {
        // Below U+0300 there are no marks, joiners or jamo: only CR LF stays together.
        for (qsizetype i = 0; i < text.size(); ++i)
            if (i == 0 || text[i - 1] != u'\r' || text[i] != u'\n')
                boundaries.append(i);
        boundaries.append(text.size());
        return boundaries;
    }
    icu::BreakIterator *iterator = breakIterator(false, text);
    if (!iterator) {
        for (qsizetype i = 0; i <= text.size(); ++i)
            boundaries.append(i);
        return boundaries;
    }
    for (int32_t b = iterator->first(); b != icu::BreakIterator::DONE; b = iterator->next())
        boundaries.append(b);
    return boundaries;
}

QList<UnicodeText::Range> UnicodeText::wordRanges(QStringView text)
{
    QList<Range> ranges;
    icu::BreakIterator *iterator = breakIterator(true, text);
    if (!iterator)
        return ranges;
    int32_t start = iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next()) {
        if (iterator->getRuleStatus() != UBRK_WORD_NONE)
            ranges.append({ start, end });
    }
    return ranges;
}

QList<qsizetype> UnicodeText::wordBoundaries(QStringView text)
{
    QList<qsizetype> boundaries;
    if (icu::BreakIterator *iterator = breakIterator(true, text))
        for (int32_t b = iterator->first(); b != icu::BreakIterator::DONE; b = iterator->next())
            boundaries.append(b);
    return boundaries;
}

qsizetype UnicodeText::graphemeCount(QStringView text)
{
    return text.isEmpty() ? 0 : graphemeBoundaries(text).size() - 1;
}

bool UnicodeText::isSingleGrapheme(QStringView text)
{
    return graphemeCount(text) == 1;
}

QStringList UnicodeText::graphemeClusters(QStringView text)
{
    const QList<qsizetype> boundaries = graphemeBoundaries(text);
    QStringList clusters;
    clusters.reserve(boundaries.size());
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i)
        clusters << text.sliced(boundaries[i], boundaries[i + 1] - boundaries[i]).toString();
    return clusters;
}

// Both cuts walk only as far as they need, from their own end of the text.
QString UnicodeText::graphemePrefix(QStringView text, qsizetype count)
{
    if (count <= 0)
        return {};
    if (isSimpleLatin(text)) {
        const QList<qsizetype> boundaries = graphemeBoundaries(text);
        return boundaries.size() - 1 <= count ? text.toString() : text.first(boundaries[count]).toString();
    }
    icu::BreakIterator *iterator = breakIterator(false, text);
    if (!iterator)
        return text.first(std::min(count, text.size())).toString();
    int32_t end = iterator->first();
    for (qsizetype i = 0; i < count; ++i) {
        end = iterator->next();
        if (end == icu::BreakIterator::DONE)
            return text.toString();
    }
    return text.first(end).toString();
}

QString UnicodeText::graphemeSuffix(QStringView text, qsizetype count)
{
    if (count <= 0)
        return {};
    if (isSimpleLatin(text)) {
        const QList<qsizetype> boundaries = graphemeBoundaries(text);
        return boundaries.size() - 1 <= count ? text.toString()
                                              : text.sliced(boundaries[boundaries.size() - 1 - count]).toString();
    }
    icu::BreakIterator *iterator = breakIterator(false, text);
    if (!iterator)
        return text.last(std::min(count, text.size())).toString();
    int32_t start = iterator->last();
    for (qsizetype i = 0; i < count; ++i) {
        start = iterator->previous();
        if (start == icu::BreakIterator::DONE)
            return text.toString();
    }
    return text.sliced(start).toString();
}

QString UnicodeText::trimmedAndCut(QStringView text, qsizetype maxCharacters)
{
    return graphemePrefix(trimmed(text), maxCharacters);
}

QList<UnicodeText::Piece> UnicodeText::splitAtTokens(QStringView text, const QStringList &sortedTokens)
{
    QList<Piece> pieces;
    const CanonicalCharacters characters(text);
    QList<CanonicalCharacters> tokens;
    tokens.reserve(sortedTokens.size());
    for (const QString &t : sortedTokens)
        tokens.append(CanonicalCharacters(t));
    QString buffer;
    qsizetype i = 0;
    while (i < characters.written.size()) {
        qsizetype matched = -1;
        for (qsizetype t = 0; t < tokens.size() && matched < 0; ++t)
            if (characters.startsWithAt(i, tokens[t]))
                matched = t;
        if (matched < 0) {
            buffer += characters.written.at(i++);
            continue;
        }
        if (!buffer.isEmpty())
            pieces.append({ std::exchange(buffer, QString()), false });
        pieces.append({ sortedTokens[matched], true });
        i += tokens[matched].composed.size();
    }
    if (!buffer.isEmpty())
        pieces.append({ buffer, false });
    return pieces;
}

bool UnicodeText::isLetter(QStringView character)
{
    if (const auto c = asciiCharacter(character))
        return isAsciiUpper(*c) || isAsciiLower(*c);
    return (U_GET_GC_MASK(UChar32(firstCodePoint(character))) & U_GC_L_MASK) != 0;
}

bool UnicodeText::isAlphabetic(QStringView character)
{
    if (const auto c = asciiCharacter(character))
        return isAsciiUpper(*c) || isAsciiLower(*c);
    return !character.isEmpty() && u_hasBinaryProperty(UChar32(firstCodePoint(character)), UCHAR_ALPHABETIC);
}

bool UnicodeText::isNumber(QStringView character)
{
    if (const auto c = asciiCharacter(character))
        return *c >= u'0' && *c <= u'9';
    return !character.isEmpty()
        && u_getIntPropertyValue(UChar32(firstCodePoint(character)), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool UnicodeText::isWordCharacter(QStringView character)
{
    return character.startsWith(u'_') || isLetter(character) || isNumber(character);
}

bool UnicodeText::isRegexWordCharacter(QStringView character)
{
    if (character.isEmpty())
        return false;
    if (const auto c = asciiCharacter(character))
        return isAsciiUpper(*c) || isAsciiLower(*c) || (*c >= u'0' && *c <= u'9') || *c == u'_';
    const auto c = UChar32(firstCodePoint(character));
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || u_hasBinaryProperty(c, UCHAR_JOIN_CONTROL)
        || (U_GET_GC_MASK(c) & (U_GC_M_MASK | U_GC_ND_MASK | U_GC_PC_MASK)) != 0;
}

bool UnicodeText::isUpperCase(QStringView character)
{
    if (const auto c = asciiCharacter(character))
        return isAsciiUpper(*c);
    if (isSingleCodePoint(character) && u_hasBinaryProperty(UChar32(firstCodePoint(character)), UCHAR_UPPERCASE))
        return true;
    return uppercased(character) == character && lowercased(character) != character;
}

bool UnicodeText::isLowerCase(QStringView character)
{
    if (const auto c = asciiCharacter(character))
        return isAsciiLower(*c);
    if (isSingleCodePoint(character) && u_hasBinaryProperty(UChar32(firstCodePoint(character)), UCHAR_LOWERCASE))
        return true;
    return lowercased(character) == character && uppercased(character) != character;
}

bool UnicodeText::isWhitespace(QStringView character)
{
    if (character.isEmpty())
        return false;
    // Below U+0300 the property holds for these code points alone; asking ICU for each
    // character is most of the cost of counting the words of a long history.
    if (const char16_t first = character.front().unicode(); first < 0x300)
        return isLatinWhitespace(first);
    return u_isUWhiteSpace(UChar32(firstCodePoint(character)));
}

bool UnicodeText::isBlank(QStringView character)
{
    if (character.isEmpty())
        return false;
    for (const char32_t scalar : character.toUcs4()) {
        if (scalar != U'\t' && u_charType(UChar32(scalar)) != U_SPACE_SEPARATOR)
            return false;
    }
    return true;
}

bool UnicodeText::isWrittenInLowerCase(QStringView text)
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

bool UnicodeText::areAllLettersUpperCase(QStringView text)
{
    bool allUpper = true;
    forEachCharacter(text, [&](QStringView character, qsizetype, qsizetype) {
        allUpper = !isLetter(character) || isUpperCase(character);
        return allUpper;
    });
    return allUpper;
}

bool UnicodeText::isAllWordCharacters(QStringView text)
{
    bool all = !text.isEmpty();
    forEachCharacter(text, [&](QStringView character, qsizetype, qsizetype) {
        all = isWordCharacter(character);
        return all;
    });
    return all;
}

UnicodeText::Span UnicodeText::firstLetter(QStringView text)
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
