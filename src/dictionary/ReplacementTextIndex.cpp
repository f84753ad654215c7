#include "dictionary/ReplacementTextIndex.h"

#include <QVarLengthArray>
#include <algorithm>
#include <unicode/uchar.h>

namespace lirwen {

namespace {

// Folds text below U+0300 one code unit at a time into `dest` (room for text.size() units),
// which is the full case folding there except for the four letters whose folding is
// longer; false for those.
bool foldLatinInto(char16_t *dest, QStringView text)
{
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x80) {
            *dest++ = unit >= 'A' && unit <= 'Z' ? char16_t(unit + 32) : unit;
            continue;
        }
        if (unit == 0xDF || unit == 0x130 || unit == 0x149 || unit == 0x1F0)
            return false;
        *dest++ = char16_t(u_foldCase(unit, U_FOLD_CASE_DEFAULT));
    }
    return true;
}

std::optional<QString> foldedLatin(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    if (!foldLatinInto(reinterpret_cast<char16_t *>(folded.data()), text))
        return std::nullopt;
    return folded;
}

size_t keyHash(QStringView key)
{
    return qHash(key, 0);
}

bool isBlank(QStringView text, qsizetype i)
{
    if (i < 0 || i >= text.size())
        return true; // the ends of the text count as blanks
    const char16_t c = text[i].unicode();
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Whether the character at `i`, just outside a replaced range, keeps the word and grapheme
// boundaries on its far side apart from those of the replacement (`step` points away from
// it). Blanks and ASCII signs of no word-break class do; the signs that may join letters or
// digits (. , ; : ' ") do when a blank stands beyond them.
bool isolates(QStringView text, qsizetype i, qsizetype step)
{
    if (isBlank(text, i))
        return true;
    const char16_t c = text[i].unicode();
    if (c == u'.' || c == u',' || c == u';' || c == u':' || c == u'\'' || c == u'"')
        return isBlank(text, i + step);
    return c < 0x7F && QStringLiteral("!#$%&()*+-/<=>?@[\\]^`{|}~").contains(QChar(c));
}

bool isVisibleAscii(QChar c)
{
    return c.unicode() > 0x20 && c.unicode() < 0x7F;
}

} // namespace

ReplacementTextIndex::ReplacementTextIndex(QString text)
    : m_text(std::move(text))
    , m_simpleLatin(UnicodeText::isSimpleLatin(m_text))
{
}

QString ReplacementTextIndex::matchKey(QStringView text, bool ignoreCase)
{
    if (UnicodeText::isSimpleLatin(text)) {
        if (!ignoreCase)
            return text.toString();
        if (std::optional<QString> folded = foldedLatin(text))
            return *folded;
    }
    return ignoreCase ? UnicodeText::nfc(UnicodeText::caseFolded(UnicodeText::nfd(text))) : UnicodeText::nfc(text);
}

ReplacementTextIndex::Word ReplacementTextIndex::makeWord(QStringView text, qsizetype start, qsizetype end)
{
    const QStringView word = text.sliced(start, end - start);
    Word made { start, end, { 0, 0 } };
    QVarLengthArray<char16_t, 64> folded(word.size());
    if (UnicodeText::isSimpleLatin(word) && foldLatinInto(folded.data(), word)) {
        made.keyHash[0] = keyHash(word);
        made.keyHash[1] = keyHash(QStringView(folded.data(), folded.size()));
    } else {
        made.keyHash[0] = keyHash(matchKey(word, false));
        made.keyHash[1] = keyHash(matchKey(word, true));
    }
    return made;
}

ReplacementTextIndex::Segments ReplacementTextIndex::segment(QStringView text, bool words, bool boundaries)
{
    Segments segments;
    if (words) {
        const QList<Range> ranges = UnicodeText::wordRanges(text);
        segments.words.reserve(ranges.size());
        for (const Range &range : ranges)
            segments.words.push_back(makeWord(text, range.start, range.end));
    }
    if (boundaries) {
        const QList<qsizetype> found = UnicodeText::graphemeBoundaries(text);
        segments.boundaries.assign(found.begin(), found.end());
    }
    return segments;
}

std::vector<ReplacementTextIndex::Word> &ReplacementTextIndex::words()
{
    if (!m_words) {
        m_words = segment(m_text, true, false).words;
        for (int v = 0; v < 2; ++v)
            m_keyCounts[v].assign(keySlots, 0);
        for (const Word &word : *m_words)
            for (int v = 0; v < 2; ++v)
                ++m_keyCounts[v][word.keyHash[v] % keySlots];
    }
    return *m_words;
}

const std::vector<qsizetype> &ReplacementTextIndex::boundaries()
{
    if (!m_boundaries) {
        m_boundaries = segment(m_text, false, true).boundaries;
        m_characterAtOffset.assign(m_text.size() + 1, -1);
        for (size_t k = 0; k < m_boundaries->size(); ++k)
            m_characterAtOffset[(*m_boundaries)[k]] = int(k);
    }
    return *m_boundaries;
}

// In simple Latin text every offset is a boundary but the one inside a CR LF pair, so the
// boundary list is never built for it.
bool ReplacementTextIndex::isCrLfMiddle(qsizetype offset) const
{
    return offset > 0 && offset < m_text.size() && m_text[offset - 1] == u'\r' && m_text[offset] == u'\n';
}

bool ReplacementTextIndex::isBoundary(qsizetype offset)
{
    if (offset < 0 || offset > m_text.size())
        return false;
    if (m_simpleLatin)
        return !isCrLfMiddle(offset);
    boundaries();
    return m_characterAtOffset[offset] >= 0;
}

qsizetype ReplacementTextIndex::boundaryBefore(qsizetype boundary)
{
    if (m_simpleLatin)
        return isCrLfMiddle(boundary - 1) ? boundary - 2 : boundary - 1;
    boundaries();
    return (*m_boundaries)[m_characterAtOffset[boundary] - 1];
}

qsizetype ReplacementTextIndex::boundaryAfter(qsizetype boundary)
{
    if (m_simpleLatin)
        return isCrLfMiddle(boundary + 1) ? boundary + 2 : boundary + 1;
    boundaries();
    return (*m_boundaries)[m_characterAtOffset[boundary] + 1];
}

QList<ReplacementTextIndex::Range> ReplacementTextIndex::wordsWithKey(const QString &key, bool ignoreCase)
{
    const int v = ignoreCase ? 1 : 0;
    const std::vector<Word> &all = words();
    const size_t hash = keyHash(key);
    QList<Range> found;
    if (m_keyCounts[v][hash % keySlots] == 0)
        return found;
    const QStringView text(m_text);
    for (const Word &word : all) {
        if (word.keyHash[v] != hash)
            continue;
        const QStringView candidate = text.sliced(word.start, word.end - word.start);
        // The hash only narrows the search; the key decides.
        if (matchKey(candidate, ignoreCase) == key)
            found.append({ word.start, word.end });
    }
    return found;
}

ReplacementTextIndex::PhraseKeys &ReplacementTextIndex::phraseKeys(bool ignoreCase)
{
    std::optional<PhraseKeys> &slot = m_phraseKeys[ignoreCase ? 1 : 0];
    if (slot)
        return *slot;
    PhraseKeys keys;
    if (m_simpleLatin) {
        // Every key one code unit long: key offsets are text offsets.
        if (!ignoreCase)
            keys.keyText = m_text;
        else if (std::optional<QString> folded = foldedLatin(m_text))
            keys.keyText = std::move(*folded);
        keys.offsetsAreTextOffsets = keys.keyText.size() == m_text.size();
        if (keys.offsetsAreTextOffsets) {
            slot = std::move(keys);
            return *slot;
        }
        keys = PhraseKeys();
    }
    const std::vector<qsizetype> &starts = boundaries();
    keys.keyText.reserve(m_text.size());
    keys.keyStart.reserve(starts.size());
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        keys.keyStart.push_back(keys.keyText.size());
        keys.keyText += matchKey(QStringView(m_text).sliced(starts[k], starts[k + 1] - starts[k]), ignoreCase);
    }
    keys.keyStart.push_back(keys.keyText.size());
    keys.characterAtKey.assign(keys.keyText.size() + 1, -1);
    for (size_t k = 0; k < keys.keyStart.size(); ++k)
        keys.characterAtKey[keys.keyStart[k]] = int(k);
    slot = std::move(keys);
    return *slot;
}

std::optional<ReplacementTextIndex::Range> ReplacementTextIndex::findPhrase(
    const QString &key, bool ignoreCase, qsizetype from)
{
    if (key.isEmpty() || !isBoundary(from))
        return std::nullopt;
    const PhraseKeys &keys = phraseKeys(ignoreCase);
    if (keys.offsetsAreTextOffsets) {
        for (qsizetype position = from;;) {
            const qsizetype found = keys.keyText.indexOf(key, position);
            if (found < 0)
                return std::nullopt;
            if (isBoundary(found) && isBoundary(found + key.size()))
                return Range { found, found + key.size() };
            position = found + 1;
        }
    }
    const std::vector<qsizetype> &starts = boundaries();
    for (qsizetype position = keys.keyStart[m_characterAtOffset[from]];;) {
        const qsizetype found = keys.keyText.indexOf(key, position);
        if (found < 0)
            return std::nullopt;
        const int first = keys.characterAtKey[found];
        const int end = keys.characterAtKey[found + key.size()];
        if (first >= 0 && end >= 0)
            return Range { starts[first], starts[end] };
        position = found + 1;
    }
}

QStringView ReplacementTextIndex::characterBefore(qsizetype boundary)
{
    if (boundary <= 0 || !isBoundary(boundary))
        return {};
    const qsizetype start = boundaryBefore(boundary);
    return QStringView(m_text).sliced(start, boundary - start);
}

QStringView ReplacementTextIndex::characterAt(qsizetype boundary)
{
    if (boundary >= m_text.size() || !isBoundary(boundary))
        return {};
    return QStringView(m_text).sliced(boundary, boundaryAfter(boundary) - boundary);
}

const ReplacementTextIndex::Segments &ReplacementTextIndex::replacementSegments(const QString &replacement)
{
    auto it = m_replacementSegments.find(replacement);
    if (it == m_replacementSegments.end())
        it = m_replacementSegments.emplace(replacement, segment(replacement, true, true)).first;
    return it->second;
}

bool ReplacementTextIndex::update(const std::vector<Edit> &edits, QString newText)
{
    const QStringView old(m_text);
    for (const Edit &edit : edits) {
        const QString &r = edit.replacement;
        if (!isolates(old, edit.range.start - 1, -1) || !isolates(old, edit.range.end, 1))
            return false;
        if (r.isEmpty() ? (edit.range.start > 0 && old[edit.range.start - 1] == u'\r' && edit.range.end < old.size()
                && old[edit.range.end] == u'\n')
                        : (!isVisibleAscii(r.front()) || !isVisibleAscii(r.back())))
            return false;
    }

    if (m_words)
        updateWords(edits);
    if (m_boundaries)
        updateBoundaries(edits, newText.size());
    updatePhraseKeys(edits, newText);
    m_simpleLatin = m_simpleLatin && std::all_of(edits.begin(), edits.end(), [](const Edit &edit) {
        return UnicodeText::isSimpleLatin(edit.replacement);
    });
    m_text = std::move(newText);
    return true;
}

void ReplacementTextIndex::updateWords(const std::vector<Edit> &edits)
{
    std::vector<Word> &words = *m_words;
    // Most replacements put as many words as they take away: then the list is rewritten in
    // place, and otherwise built anew.
    bool sameCount = true;
    auto cursor = words.begin();
    for (const Edit &edit : edits) {
        while (cursor != words.end() && cursor->start < edit.range.start)
            ++cursor;
        size_t removed = 0;
        for (; cursor != words.end() && cursor->end <= edit.range.end; ++cursor)
            ++removed;
        sameCount = sameCount && removed == replacementSegments(edit.replacement).words.size();
    }
    std::vector<Word> rebuilt;
    if (!sameCount)
        rebuilt.reserve(words.size());
    size_t out = 0; // the next word written when rewriting in place
    const auto put = [&](const Word &word, qsizetype shift) {
        const Word moved { word.start + shift, word.end + shift, { word.keyHash[0], word.keyHash[1] } };
        if (sameCount)
            words[out++] = moved;
        else
            rebuilt.push_back(moved);
    };
    size_t in = 0;
    qsizetype delta = 0;
    for (const Edit &edit : edits) {
        for (; in < words.size() && words[in].start < edit.range.start; ++in)
            put(words[in], delta);
        for (; in < words.size() && words[in].end <= edit.range.end; ++in)
            for (int v = 0; v < 2; ++v)
                --m_keyCounts[v][words[in].keyHash[v] % keySlots];
        const qsizetype at = edit.range.start + delta;
        for (const Word &inserted : replacementSegments(edit.replacement).words) {
            put(inserted, at);
            for (int v = 0; v < 2; ++v)
                ++m_keyCounts[v][inserted.keyHash[v] % keySlots];
        }
        delta += edit.replacement.size() - (edit.range.end - edit.range.start);
    }
    for (; in < words.size(); ++in)
        put(words[in], delta);
    if (!sameCount)
        words = std::move(rebuilt);
}

void ReplacementTextIndex::updateBoundaries(const std::vector<Edit> &edits, qsizetype newLength)
{
    std::vector<qsizetype> updated;
    updated.reserve(m_boundaries->size());
    auto boundary = m_boundaries->begin();
    qsizetype delta = 0;
    for (const Edit &edit : edits) {
        for (; boundary != m_boundaries->end() && *boundary < edit.range.start; ++boundary)
            updated.push_back(*boundary + delta);
        while (boundary != m_boundaries->end() && *boundary < edit.range.end)
            ++boundary;
        const qsizetype at = edit.range.start + delta;
        const std::vector<qsizetype> &inner = replacementSegments(edit.replacement).boundaries;
        for (size_t k = 0; k + 1 < inner.size(); ++k)
            updated.push_back(inner[k] + at);
        delta += edit.replacement.size() - (edit.range.end - edit.range.start);
    }
    for (; boundary != m_boundaries->end(); ++boundary)
        updated.push_back(*boundary + delta);
    m_boundaries = std::move(updated);
    m_characterAtOffset.assign(newLength + 1, -1);
    for (size_t k = 0; k < m_boundaries->size(); ++k)
        m_characterAtOffset[(*m_boundaries)[k]] = int(k);
}

void ReplacementTextIndex::updatePhraseKeys(const std::vector<Edit> &edits, const QString &newText)
{
    // Keys that are the text itself, or its code units folded one by one, are spliced like
    // the text; any others are built again when next needed.
    for (int v = 0; v < 2; ++v) {
        std::optional<PhraseKeys> &keys = m_phraseKeys[v];
        if (!keys || !keys->offsetsAreTextOffsets)
            keys.reset();
    }
    if (m_phraseKeys[0])
        m_phraseKeys[0]->keyText = newText;
    if (!m_phraseKeys[1])
        return;
    QString spliced;
    spliced.reserve(newText.size());
    const QStringView old(m_phraseKeys[1]->keyText);
    qsizetype position = 0;
    for (const Edit &edit : edits) {
        spliced += old.sliced(position, edit.range.start - position);
        const std::optional<QString> folded
            = UnicodeText::isSimpleLatin(edit.replacement) ? foldedLatin(edit.replacement) : std::nullopt;
        if (!folded) {
            m_phraseKeys[1].reset();
            return;
        }
        spliced += *folded;
        position = edit.range.end;
    }
    spliced += old.sliced(position);
    m_phraseKeys[1]->keyText = std::move(spliced);
}

} // namespace lirwen
