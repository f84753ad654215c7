#include "dictionary/HeuristicNameTagger.h"

#include "dictionary/VocabularyLearner.h"
#include "platform/UnicodeText.h"

namespace lirwen {

namespace {

bool endsSentence(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?' || c == QChar(0x2026) || c == u'\n' || c == u'\r' || c == QChar(0x2028)
        || c == QChar(0x2029) || c == QChar(0x0085);
}

bool holdsLowerCaseLetter(QStringView word)
{
    const QList<qsizetype> bounds = UnicodeText::graphemeBoundaries(word);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView character = word.sliced(bounds[i], bounds[i + 1] - bounds[i]);
        if (UnicodeText::isAlphabetic(character) && UnicodeText::isLowerCase(character))
            return true;
    }
    return false;
}

} // namespace

QList<NameToken> HeuristicNameTagger::tag(QStringView text) const
{
    QList<NameToken> tokens;
    qsizetype previousEnd = 0;
    bool sentenceStart = true;
    for (const UnicodeText::Range &range : UnicodeText::wordRanges(text)) {
        for (qsizetype i = previousEnd; i < range.start; ++i) {
            if (endsSentence(text[i]))
                sentenceStart = true;
        }
        const QStringView word = text.sliced(range.start, range.end - range.start);
        NameToken token { range, std::nullopt };
        if (!sentenceStart && VocabularyLearner::beginsWithUpperCase(word) && holdsLowerCaseLetter(word)
            && !VocabularyLearner::stopWords().contains(UnicodeText::lowercasedKey(word)))
            token.tag = NameTag::PersonalName;
        tokens.append(token);
        sentenceStart = false;
        previousEnd = range.end;
    }
    return tokens;
}

} // namespace lirwen
