#include "dictionary/UnicodeText.h"

#include <QHashFunctions>
#include <algorithm>
#include <memory>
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

QString UnicodeText::graphemePrefix(QStringView text, qsizetype count)
{
    const QList<qsizetype> boundaries = graphemeBoundaries(text);
    if (boundaries.size() - 1 <= count)
        return text.toString();
    return text.first(boundaries[count]).toString();
}

QString UnicodeText::trimmedAndCut(QStringView text, qsizetype maxCharacters)
{
    return graphemePrefix(trimmed(text), maxCharacters);
}

} // namespace lirwen
