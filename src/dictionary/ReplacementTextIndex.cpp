#include "dictionary/ReplacementTextIndex.h"

namespace lirwen {

namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

void appendAsciiKey(QString &out, QStringView text, bool ignoreCase)
{
    if (!ignoreCase) {
        out.append(text);
        return;
    }
    for (QChar c : text)
        out.append(c.unicode() >= 'A' && c.unicode() <= 'Z' ? QChar(c.unicode() + 32) : c);
}

void appendKey(QString &out, QStringView text, bool ascii, bool ignoreCase)
{
    if (ascii)
        appendAsciiKey(out, text, ignoreCase);
    else
        out.append(ReplacementTextIndex::matchKey(text, ignoreCase));
}

} // namespace

ReplacementTextIndex::ReplacementTextIndex(QString text) : m_text(std::move(text)), m_ascii(isAscii(m_text)) {}

QString ReplacementTextIndex::matchKey(QStringView text, bool ignoreCase)
{
    if (isAscii(text)) {
        QString key;
        key.reserve(text.size());
        appendAsciiKey(key, text, ignoreCase);
        return key;
    }
    const QString decomposed = UnicodeText::nfd(text);
    return ignoreCase ? UnicodeText::nfd(UnicodeText::caseFolded(decomposed)) : decomposed;
}

const std::vector<qsizetype> &ReplacementTextIndex::boundaries()
{
    if (m_boundaries)
        return *m_boundaries;
    std::vector<qsizetype> boundaries;
    const qsizetype length = m_text.size();
    boundaries.reserve(length + 1);
    if (m_ascii) {
        // In ASCII text only a carriage return and line feed join into one character.
        for (qsizetype i = 0; i < length; ++i)
            if (i == 0 || m_text[i - 1] != u'\r' || m_text[i] != u'\n')
                boundaries.push_back(i);
        boundaries.push_back(length);
    } else {
        const QList<qsizetype> found = UnicodeText::graphemeBoundaries(m_text);
        boundaries.assign(found.begin(), found.end());
    }
    m_characterAtOffset.assign(length + 1, -1);
    for (size_t k = 0; k < boundaries.size(); ++k)
        m_characterAtOffset[boundaries[k]] = int(k);
    m_boundaries = std::move(boundaries);
    return *m_boundaries;
}

int ReplacementTextIndex::characterIndexAt(qsizetype boundary)
{
    boundaries();
    return boundary >= 0 && boundary <= m_text.size() ? m_characterAtOffset[boundary] : -1;
}

ReplacementTextIndex::WordKeys &ReplacementTextIndex::wordKeys(bool ignoreCase)
{
    std::optional<WordKeys> &slot = m_wordKeys[ignoreCase ? 1 : 0];
    if (slot)
        return *slot;
    if (!m_words)
        m_words = UnicodeText::wordRanges(m_text);
    WordKeys keys;
    std::vector<Range> spans; // key offsets in the buffer, taken once the buffer is complete
    spans.reserve(m_words->size());
    for (const Range &word : std::as_const(*m_words)) {
        const qsizetype start = keys.buffer.size();
        appendKey(keys.buffer, QStringView(m_text).sliced(word.start, word.end - word.start), m_ascii, ignoreCase);
        spans.push_back({start, keys.buffer.size()});
    }
    keys.next.assign(spans.size(), -1);
    keys.first.reserve(qsizetype(spans.size()));
    const QStringView buffer(keys.buffer);
    for (qsizetype i = qsizetype(spans.size()) - 1; i >= 0; --i) {
        const QStringView key = buffer.sliced(spans[i].start, spans[i].end - spans[i].start);
        keys.next[i] = keys.first.value(key, -1);
        keys.first.insert(key, int(i));
    }
    slot = std::move(keys);
    return *slot;
}

QList<ReplacementTextIndex::Range> ReplacementTextIndex::wordsWithKey(const QString &key, bool ignoreCase)
{
    const WordKeys &keys = wordKeys(ignoreCase);
    QList<Range> found;
    for (int i = keys.first.value(QStringView(key), -1); i >= 0; i = keys.next[i])
        found.append(m_words->at(i));
    return found;
}

ReplacementTextIndex::PhraseKeys &ReplacementTextIndex::phraseKeys(bool ignoreCase)
{
    std::optional<PhraseKeys> &slot = m_phraseKeys[ignoreCase ? 1 : 0];
    if (slot)
        return *slot;
    const std::vector<qsizetype> &starts = boundaries();
    PhraseKeys keys;
    keys.keyText.reserve(m_text.size());
    keys.keyStart.reserve(starts.size());
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        keys.keyStart.push_back(keys.keyText.size());
        const QStringView character = QStringView(m_text).sliced(starts[k], starts[k + 1] - starts[k]);
        appendKey(keys.keyText, character, m_ascii || isAscii(character), ignoreCase);
    }
    keys.keyStart.push_back(keys.keyText.size());
    keys.characterAtKey.assign(keys.keyText.size() + 1, -1);
    for (size_t k = 0; k < keys.keyStart.size(); ++k)
        keys.characterAtKey[keys.keyStart[k]] = int(k);
    slot = std::move(keys);
    return *slot;
}

std::optional<ReplacementTextIndex::Range> ReplacementTextIndex::findPhrase(const QString &key, bool ignoreCase,
                                                                             qsizetype from)
{
    const int startCharacter = characterIndexAt(from);
    if (key.isEmpty() || startCharacter < 0)
        return std::nullopt;
    const PhraseKeys &keys = phraseKeys(ignoreCase);
    const std::vector<qsizetype> &starts = boundaries();
    for (qsizetype position = keys.keyStart[startCharacter];;) {
        const qsizetype found = keys.keyText.indexOf(key, position);
        if (found < 0)
            return std::nullopt;
        const int first = keys.characterAtKey[found];
        const int end = keys.characterAtKey[found + key.size()];
        if (first >= 0 && end >= 0)
            return Range{starts[first], starts[end]};
        position = found + 1;
    }
}

QStringView ReplacementTextIndex::characterBefore(qsizetype boundary)
{
    const int k = characterIndexAt(boundary);
    if (k <= 0)
        return {};
    const qsizetype start = boundaries()[k - 1];
    return QStringView(m_text).sliced(start, boundary - start);
}

QStringView ReplacementTextIndex::characterAt(qsizetype boundary)
{
    const int k = characterIndexAt(boundary);
    const std::vector<qsizetype> &starts = boundaries();
    if (k < 0 || size_t(k) + 1 >= starts.size())
        return {};
    return QStringView(m_text).sliced(boundary, starts[k + 1] - boundary);
}

} // namespace lirwen
