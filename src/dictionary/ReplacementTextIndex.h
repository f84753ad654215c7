#pragma once

#include "platform/UnicodeText.h"

#include <QString>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lirwen {

// What the replacement rules look up in the current text: its words with the hashes of
// their match keys, and for phrases the text as a string of match keys on grapheme
// boundaries. Built on first use; when a rule replaces words or phrases that stand between
// blanks or signs that cannot join words, the index is updated in place instead of being
// built again, because the default word and grapheme boundaries never look across those.
// A match key is the composed (NFC) form, after case folding when case is ignored, so a
// search on keys finds canonically equivalent and (when asked) differently cased forms.
class ReplacementTextIndex {
public:
    using Range = UnicodeText::Range;

    // One replaced range of the text as it was, and what stands there now.
    struct Edit {
        Range range;
        QString replacement;
    };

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

    // Moves the index to `newText`, made from the current text by `edits` (in text order,
    // not overlapping). False when an edit does not stand between such blanks or signs, or
    // its replacement does not begin and end with a visible ASCII character: the caller
    // then builds a new index.
    bool update(const std::vector<Edit> &edits, QString newText);

private:
    struct Word {
        qsizetype start;
        qsizetype end;
        size_t keyHash[2]; // exact, case-folded
    };
    struct PhraseKeys {
        QString keyText; // the keys of every character, in order
        bool offsetsAreTextOffsets = false; // then the two lists below stay empty
        std::vector<int> characterAtKey; // key offset to character index, or -1 inside one
        std::vector<qsizetype> keyStart; // character index to its key offset (and the end)
    };
    struct Segments {
        std::vector<Word> words;
        std::vector<qsizetype> boundaries; // character starts, and the length
    };

    static Segments segment(QStringView text, bool words, bool boundaries);
    void updateWords(const std::vector<Edit> &edits);
    void updateBoundaries(const std::vector<Edit> &edits, qsizetype newLength);
    void updatePhraseKeys(const std::vector<Edit> &edits, const QString &newText);
    static Word makeWord(QStringView text, qsizetype start, qsizetype end);
    const Segments &replacementSegments(const QString &replacement);
    std::vector<Word> &words();
    const std::vector<qsizetype> &boundaries();
    bool isCrLfMiddle(qsizetype offset) const;
    bool isBoundary(qsizetype offset);
    qsizetype boundaryBefore(qsizetype boundary);
    qsizetype boundaryAfter(qsizetype boundary);
    PhraseKeys &phraseKeys(bool ignoreCase);

    QString m_text;
    bool m_simpleLatin;
    std::optional<std::vector<Word>> m_words;
    // How many words have a key hash in each slot (a counting filter): a rule whose slot is
    // empty matches no word and needs no scan.
    static constexpr size_t keySlots = size_t(1) << 14;
    std::vector<quint32> m_keyCounts[2];
    std::optional<std::vector<qsizetype>> m_boundaries;
    std::vector<int> m_characterAtOffset; // text offset to character index, or -1
    std::optional<PhraseKeys> m_phraseKeys[2];
    std::unordered_map<QString, Segments> m_replacementSegments;
};

} // namespace lirwen
