#pragma once

#include "dictionary/ReplacementRule.h"
#include "dictionary/VocabularyTerm.h"

#include <QString>
#include <variant>

namespace lirwen {

// One entry of the dictionary page's mixed list: a vocabulary term or a replacement rule.
// Its id is "vocab:" and the term's UUID for a term, the rule's UUID alone for a rule.
class DictionaryListRow {
public:
    enum class Kind { Vocabulary, Replacement };

    static DictionaryListRow vocabulary(const VocabularyTerm &term);
    static DictionaryListRow replacement(const ReplacementRule &rule);

    Kind kind() const { return m_entry.index() == 0 ? Kind::Vocabulary : Kind::Replacement; }
    bool isVocabulary() const { return kind() == Kind::Vocabulary; }
    const VocabularyTerm &term() const { return std::get<VocabularyTerm>(m_entry); }
    const ReplacementRule &rule() const { return std::get<ReplacementRule>(m_entry); }

    const QString &id() const { return m_id; }
    QUuid entryId() const;
    QDateTime addedAt() const;
    // The term trimmed; for a rule its `from` trimmed, or its `to` when `from` is blank.
    QString alphabeticalSortKey() const;

    static inline const QString vocabularyPrefix = QStringLiteral("vocab:");

private:
    DictionaryListRow(std::variant<VocabularyTerm, ReplacementRule> entry, QString id);

    std::variant<VocabularyTerm, ReplacementRule> m_entry;
    QString m_id;
};

} // namespace lirwen
