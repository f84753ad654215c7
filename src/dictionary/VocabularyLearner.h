#pragma once

#include "platform/NameTagger.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace lirwen {

// Turns a user's correction of a pasted dictation into dictionary candidates: capitalised
// phrases that replaced other words, corrected two-word names, name-like words (tagged
// names, acronyms, CamelCase) and then any other word the user added, in that order, each
// spelled as in the edited text. Pure and stateless; safe on any thread.
//
// Known words are lower-cased, composed keys (`UnicodeText::lowercasedKey`), as
// `DictionaryStore::lowercasedKnownWords()` gives them.
class VocabularyLearner {
public:
    // More insertions and removals than this between the pasted and the edited words and the
    // learner proposes nothing: such a field is not a correction of the paste, and the search
    // would cost O((n + m) d) on the main thread.
    static constexpr int maxEditDistance = 1000;
    static constexpr qsizetype maxPhraseCharacters = 60;

    // Without a tagger no word is a tagged name.
    explicit VocabularyLearner(const NameTagger *tagger = nullptr)
        : m_tagger(tagger)
    {
    }

    // The 101 English words never learned on their own, lower-cased.
    static const QSet<QString> &stopWords();

    QStringList learnTerms(const QString &pasted, const QString &edited, const QSet<QString> &knownWords) const;

    // The maximal runs of letters and numbers, in order.
    static QStringList words(QStringView text);
    // One flag between each two neighbouring words: whether only white space and the hyphens
    // "-‐‑" stand between them.
    static QList<bool> joinableGaps(QStringView text);

    // Algorithm A: a capitalised phrase that replaced other words.
    std::optional<QString> capitalizedPhraseCandidate(const QStringList &pastedWords, const QStringList &editedWords,
        const QList<bool> &editedGaps, const QSet<QString> &knownWords) const;
    // Algorithm B: corrected two-word names, in order of position.
    QStringList namePairCandidates(const QStringList &pastedWords, const QStringList &editedWords,
        const QString &editedText, const QList<bool> &editedGaps, const QSet<QString> &knownWords) const;
    // Algorithm D: whether the tagger names both words of the first neighbouring pair that
    // matches them ignoring case.
    bool isTaggedNamePair(const QString &first, const QString &second, const QString &text) const;
    // Algorithm C: tagged names, acronyms and CamelCase words of a text.
    QStringList nameLikeWords(const QString &text, const QSet<QString> &knownWords) const;

    // The indices of `editedWords` that the shortest edit script from `pastedWords` inserts
    // (Myers' greedy search), or nothing when more than `maxEdits` edits are needed.
    static std::optional<QList<qsizetype>> insertedIndices(
        const QStringList &pastedWords, const QStringList &editedWords, int maxEdits = maxEditDistance);

    // Whether the word's first character is an upper-case letter.
    static bool beginsWithUpperCase(QStringView word);

private:
    struct TaggedText; // a text tagged once, on first need
    QStringList namePairCandidates(const QStringList &pastedWords, const QStringList &editedWords, TaggedText &edited,
        const QList<bool> &editedGaps, const QSet<QString> &knownWords) const;
    bool isTaggedNamePair(const QString &first, const QString &second, TaggedText &text) const;

    const NameTagger *m_tagger;
};

} // namespace lirwen
