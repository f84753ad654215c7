#include "dictionary/VocabularyLearner.h"

#include "platform/UnicodeText.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace lirwen {

namespace {

const QString stopWordText = QStringLiteral(
    "a an the and or but if in on at to for of as is was are were be been being it its this that these those "
    "i you he she we they me him her us them my your his our their what which who whom whose not no yes so "
    "than then too very can could should would will just also only even with from by into about over after "
    "before between through during without against up down out off back away again here there when where "
    "why how all each every both few more most other some such");

bool isNameTag(const std::optional<NameTag> &tag)
{
    return tag.has_value(); // every tag the interface has is a name
}

bool sameWord(const QString &a, const QString &b)
{
    return a == b || UnicodeText::canonicallyEqual(a, b);
}

bool sameIgnoringCase(QStringView a, QStringView b)
{
    return UnicodeText::canonicallyEqual(UnicodeText::caseFolded(a), UnicodeText::caseFolded(b));
}

QString key(QStringView text)
{
    return UnicodeText::lowercasedKey(text);
}

bool hasCharacterCount(QStringView text, qsizetype min, qsizetype max)
{
    const qsizetype count = UnicodeText::graphemeCount(text);
    return count >= min && count <= max;
}

bool isJoiner(QStringView character)
{
    if (UnicodeText::isWhitespace(character))
        return true;
    return character.size() == 1
        && (character[0] == u'-' || character[0] == QChar(0x2010) || character[0] == QChar(0x2011));
}

// Words with their ranges and the joinable flag of each gap, from one pass over the text's
// characters; each character is classed by its first code point.
struct Scan {
    QList<UnicodeText::Range> words;
    QList<bool> gaps;
};

Scan scan(QStringView text)
{
    Scan result;
    const QList<qsizetype> bounds = UnicodeText::graphemeBoundaries(text);
    qsizetype wordStart = -1;
    bool gapJoinable = true;
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView character = text.sliced(bounds[i], bounds[i + 1] - bounds[i]);
        const bool inWord = UnicodeText::isAlphabetic(character) || UnicodeText::isNumber(character);
        if (inWord) {
            if (wordStart < 0) {
                if (!result.words.isEmpty())
                    result.gaps.append(gapJoinable);
                wordStart = bounds[i];
            }
            continue;
        }
        if (wordStart >= 0) {
            result.words.append({ wordStart, bounds[i] });
            wordStart = -1;
            gapJoinable = true;
        }
        if (!isJoiner(character))
            gapJoinable = false;
    }
    if (wordStart >= 0)
        result.words.append({ wordStart, text.size() });
    return result;
}

QStringList wordTexts(QStringView text, const QList<UnicodeText::Range> &ranges)
{
    QStringList words;
    words.reserve(ranges.size());
    for (const auto &range : ranges)
        words.append(text.sliced(range.start, range.end - range.start).toString());
    return words;
}

QStringList composed(const QStringList &words)
{
    QStringList result;
    result.reserve(words.size());
    for (const QString &word : words)
        result.append(UnicodeText::isSimpleLatin(word) ? word : UnicodeText::nfc(word));
    return result;
}

const QRegularExpression &acronymPattern()
{
    // Unicode word boundaries, so a capital run inside a non-ASCII word is no acronym.
    static const QRegularExpression pattern(
        QStringLiteral("\\b[A-Z]{2,20}\\b"), QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression &camelCasePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\b[A-Z][a-z]+(?:[A-Z][a-z]+)+\\b"), QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

} // namespace

struct VocabularyLearner::TaggedText {
    QString text;
    std::optional<QList<NameToken>> tokens;
};

const QSet<QString> &VocabularyLearner::stopWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const QString &piece : stopWordText.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            set.insert(UnicodeText::lowercased(piece));
        return set;
    }();
    return words;
}

QStringList VocabularyLearner::words(QStringView text)
{
    return wordTexts(text, scan(text).words);
}

QList<bool> VocabularyLearner::joinableGaps(QStringView text)
{
    return scan(text).gaps;
}

bool VocabularyLearner::beginsWithUpperCase(QStringView word)
{
    if (word.isEmpty())
        return false;
    const QList<qsizetype> bounds = UnicodeText::graphemeBoundaries(word.first(std::min<qsizetype>(word.size(), 32)));
    const QStringView first = word.first(bounds.size() > 1 ? bounds[1] : word.size());
    return UnicodeText::isAlphabetic(first) && UnicodeText::isUpperCase(first);
}

std::optional<QList<qsizetype>> VocabularyLearner::insertedIndices(
    const QStringList &pastedWords, const QStringList &editedWords, int maxEdits)
{
    const QStringList a = composed(pastedWords);
    const QStringList b = composed(editedWords);
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // Every script needs at least |n - m| edits.
    if (std::abs(n - m) > maxEdits)
        return std::nullopt;
    const qsizetype limit = std::min<qsizetype>(n + m, maxEdits);
    const qsizetype offset = limit + 1;
    std::vector<qsizetype> v(2 * offset + 1, 0);
    std::vector<std::vector<qsizetype>> trace; // v before each round d, over k = -d-1 .. d+1
    qsizetype finalD = -1;
    for (qsizetype d = 0; d <= limit && finalD < 0; ++d) {
        trace.emplace_back(v.begin() + (offset - d - 1), v.begin() + (offset + d + 2));
        for (qsizetype k = -d; k <= d; k += 2) {
            qsizetype x;
            if (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]))
                x = v[offset + k + 1]; // insertion: down from diagonal k + 1
            else
                x = v[offset + k - 1] + 1; // removal: right from diagonal k - 1
            qsizetype y = x - k;
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            v[offset + k] = x;
            if (x >= n && y >= m) {
                finalD = d;
                break;
            }
        }
    }
    if (finalD < 0)
        return std::nullopt;
    // Read the script back from the end.
    QList<qsizetype> inserted;
    qsizetype x = n;
    qsizetype y = m;
    for (qsizetype d = finalD; d > 0; --d) {
        const std::vector<qsizetype> &before = trace[d]; // v after round d - 1
        const auto at = [&](qsizetype k) { return before[k + d + 1]; };
        const qsizetype k = x - y;
        const bool insertion = k == -d || (k != d && at(k - 1) < at(k + 1));
        const qsizetype previousK = insertion ? k + 1 : k - 1;
        const qsizetype previousX = at(previousK);
        const qsizetype previousY = previousX - previousK;
        if (insertion)
            inserted.append(previousY);
        x = previousX;
        y = previousY;
    }
    std::reverse(inserted.begin(), inserted.end());
    return inserted;
}

std::optional<QString> VocabularyLearner::capitalizedPhraseCandidate(const QStringList &pastedWords,
    const QStringList &editedWords, const QList<bool> &editedGaps, const QSet<QString> &knownWords) const
{
    const qsizetype pCount = pastedWords.size();
    const qsizetype eCount = editedWords.size();
    qsizetype p = 0;
    while (p < pCount && p < eCount && sameWord(pastedWords[p], editedWords[p]))
        ++p;
    const qsizetype maxSuffix = std::min(pCount - p, eCount - p);
    qsizetype s = 0;
    while (s < maxSuffix && sameWord(pastedWords[pCount - 1 - s], editedWords[eCount - 1 - s]))
        ++s;
    const QStringList removed = pastedWords.mid(p, pCount - s - p);
    const QStringList inserted = editedWords.mid(p, eCount - s - p);
    if (inserted.size() < 2)
        return std::nullopt;
    for (const QString &word : inserted) {
        if (!beginsWithUpperCase(word))
            return std::nullopt;
    }
    for (qsizetype i = p; i <= p + inserted.size() - 2; ++i) {
        if (i >= editedGaps.size() || !editedGaps[i])
            return std::nullopt;
    }
    if (removed.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i + 1 < removed.size(); ++i) {
        if (beginsWithUpperCase(removed[i]))
            return std::nullopt;
    }
    const QString phrase = inserted.join(u' ');
    if (!hasCharacterCount(phrase, 2, maxPhraseCharacters) || knownWords.contains(key(phrase)))
        return std::nullopt;
    if (p > 0) {
        const QString &before = editedWords[p - 1];
        const QString beforeKey = key(before);
        const QString extended = before + u' ' + phrase;
        if (beginsWithUpperCase(before) && editedGaps.value(p - 1, false) && !stopWords().contains(beforeKey)
            && !knownWords.contains(beforeKey) && UnicodeText::graphemeCount(extended) <= maxPhraseCharacters
            && !knownWords.contains(key(extended)))
            return extended;
    }
    return phrase;
}

QStringList VocabularyLearner::namePairCandidates(const QStringList &pastedWords, const QStringList &editedWords,
    const QString &editedText, const QList<bool> &editedGaps, const QSet<QString> &knownWords) const
{
    TaggedText tagged { editedText, std::nullopt };
    return namePairCandidates(pastedWords, editedWords, tagged, editedGaps, knownWords);
}

QStringList VocabularyLearner::namePairCandidates(const QStringList &pastedWords, const QStringList &editedWords,
    TaggedText &edited, const QList<bool> &editedGaps, const QSet<QString> &knownWords) const
{
    QStringList pairs;
    const qsizetype count = pastedWords.size();
    if (count != editedWords.size() || count < 2)
        return pairs;
    for (qsizetype i = 0; i + 1 < count; ++i) {
        if (!editedGaps.value(i, false))
            continue;
        if (!beginsWithUpperCase(pastedWords[i]) || !beginsWithUpperCase(pastedWords[i + 1]))
            continue;
        const bool firstSame = sameWord(pastedWords[i], editedWords[i]);
        if (firstSame && sameWord(pastedWords[i + 1], editedWords[i + 1]))
            continue;
        if (firstSame && !isTaggedNamePair(editedWords[i], editedWords[i + 1], edited))
            continue;
        const QString candidate = editedWords[i] + u' ' + editedWords[i + 1];
        if (hasCharacterCount(candidate, 2, maxPhraseCharacters) && !knownWords.contains(key(candidate)))
            pairs.append(candidate);
    }
    return pairs;
}

bool VocabularyLearner::isTaggedNamePair(const QString &first, const QString &second, const QString &text) const
{
    TaggedText tagged { text, std::nullopt };
    return isTaggedNamePair(first, second, tagged);
}

bool VocabularyLearner::isTaggedNamePair(const QString &first, const QString &second, TaggedText &text) const
{
    if (!m_tagger)
        return false;
    if (!text.tokens) {
        QList<NameToken> tokens;
        for (const NameToken &token : m_tagger->tag(text.text)) {
            if (token.range.end > token.range.start)
                tokens.append(token);
        }
        text.tokens = std::move(tokens);
    }
    const QList<NameToken> &tokens = *text.tokens;
    const auto tokenText = [&](const NameToken &token) {
        return QStringView(text.text).sliced(token.range.start, token.range.end - token.range.start);
    };
    for (qsizetype j = 1; j < tokens.size(); ++j) {
        if (sameIgnoringCase(tokenText(tokens[j - 1]), first) && sameIgnoringCase(tokenText(tokens[j]), second))
            return isNameTag(tokens[j - 1].tag) && isNameTag(tokens[j].tag);
    }
    return false;
}

QStringList VocabularyLearner::nameLikeWords(const QString &text, const QSet<QString> &knownWords) const
{
    QStringList result;
    if (UnicodeText::trimmed(text).isEmpty())
        return result;
    QSet<QString> taken;
    const auto consider = [&](QStringView candidate) {
        const QString trimmed = UnicodeText::trimmed(candidate);
        if (!hasCharacterCount(trimmed, 2, maxPhraseCharacters))
            return;
        const QString candidateKey = key(trimmed);
        if (knownWords.contains(candidateKey) || stopWords().contains(candidateKey) || taken.contains(candidateKey))
            return;
        taken.insert(candidateKey);
        result.append(trimmed);
    };
    if (m_tagger) {
        for (const NameToken &token : m_tagger->tag(text)) {
            if (isNameTag(token.tag))
                consider(QStringView(text).sliced(token.range.start, token.range.end - token.range.start));
        }
    }
    for (const QRegularExpression *pattern : { &acronymPattern(), &camelCasePattern() }) {
        if (!pattern->isValid())
            continue;
        auto matches = pattern->globalMatch(text);
        while (matches.hasNext())
            consider(matches.next().capturedView());
    }
    return result;
}

QStringList VocabularyLearner::learnTerms(
    const QString &pasted, const QString &edited, const QSet<QString> &knownWords) const
{
    const QString p = UnicodeText::trimmed(pasted);
    const QString e = UnicodeText::trimmed(edited);
    if (p == e || UnicodeText::canonicallyEqual(p, e))
        return {};
    const QStringList pastedWords = words(p);
    const Scan editedScan = scan(e);
    const QStringList editedWords = wordTexts(e, editedScan.words);
    const QList<bool> &editedGaps = editedScan.gaps;

    // The bound first: a field that needs more edits than that proposes nothing at all.
    const auto insertedAt = insertedIndices(pastedWords, editedWords);
    if (!insertedAt)
        return {};

    TaggedText tagged { e, std::nullopt };
    const auto phrase = capitalizedPhraseCandidate(pastedWords, editedWords, editedGaps, knownWords);
    const QStringList pairs = namePairCandidates(pastedWords, editedWords, tagged, editedGaps, knownWords);

    QSet<QString> covered;
    const auto cover = [&](const QString &text) {
        for (const QString &word : words(text))
            covered.insert(key(word));
    };
    if (phrase)
        cover(*phrase);
    for (const QString &pair : pairs)
        cover(pair);

    QStringList result;
    QSet<QString> seen;
    const auto add = [&](const QString &candidate) {
        const QString candidateKey = key(candidate);
        if (seen.contains(candidateKey))
            return;
        seen.insert(candidateKey);
        result.append(candidate);
    };
    if (phrase)
        add(*phrase);
    for (const QString &pair : pairs)
        add(pair);

    QStringList insertedWords;
    insertedWords.reserve(insertedAt->size());
    for (const qsizetype index : *insertedAt)
        insertedWords.append(editedWords[index]);
    if (!phrase && pairs.isEmpty() && insertedWords.isEmpty())
        return result;

    for (const QString &nameLike : nameLikeWords(insertedWords.join(u' '), knownWords)) {
        const QStringList parts = words(nameLike);
        const bool allCovered = !parts.isEmpty() && std::all_of(parts.begin(), parts.end(), [&](const QString &part) {
            return covered.contains(key(part));
        });
        if (!allCovered)
            add(nameLike);
    }
    for (const QString &word : std::as_const(insertedWords)) {
        const QString wordKey = key(word);
        if (covered.contains(wordKey) || UnicodeText::graphemeCount(word) < 2 || stopWords().contains(wordKey)
            || knownWords.contains(wordKey))
            continue;
        add(word);
    }
    return result;
}

} // namespace lirwen
