#pragma once

#include "dictionary/UnicodeText.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace lirwen {

// What the replacement rules look up in one version of a text, built on first use and
// reused by every rule until one of them changes the text: the words with their match keys,
// and for phrases the text as a string of match keys with its grapheme boundaries.
// A match key is the canonical decomposition, after case folding when case is ignored, so
// a search on keys finds canonically equivalent and (when asked) differently cased forms.
class ReplacementTextIndex {
public:
    using Range = UnicodeText::Range;

    explicit ReplacementTextIndex(QString text);

    const QString &text() const { return m_text; }

    static QString matchKey(QStringView text, bool ignoreCase);

    // The word segments whose key is `key`, in text order.
    QList<Range> wordsWithKey(const QString &key, bool ignoreCase);

    // The first occurrence of `key` that starts at or after `from` and begins and ends on
    // grapheme boundaries of the text; `from` is itself a boundary.
    std::optional<Range> findPhrase(const QString &key, bool ignoreCase, qsizetype from);

    // The grapheme cluster that ends at / starts at a boundary; empty at the ends of the text.
    QStringView characterBefore(qsizetype boundary);
    QStringView characterAt(qsizetype boundary);

private:
    struct WordKeys {
        QString buffer;                       // every word's key, one after the other
        QHash<QStringView, int> first;        // key to its first word
        std::vector<int> next;                // word to the next word with the same key, or -1
    };
    struct PhraseKeys {
        QString keyText;                      // the keys of every character, in order
        std::vector<int> characterAtKey;      // key offset to character index, or -1 inside one
        std::vector<qsizetype> keyStart;      // character index to its key offset (and the end)
    };

    const std::vector<qsizetype> &boundaries();
    int characterIndexAt(qsizetype boundary);
    WordKeys &wordKeys(bool ignoreCase);
    PhraseKeys &phraseKeys(bool ignoreCase);

    QString m_text;
    bool m_ascii;
    std::optional<QList<Range>> m_words;
    std::optional<std::vector<qsizetype>> m_boundaries;  // character starts, and the length
    std::vector<int> m_characterAtOffset;                // text offset to character index, or -1
    std::optional<WordKeys> m_wordKeys[2];
    std::optional<PhraseKeys> m_phraseKeys[2];
};

} // namespace lirwen
