#include "dictionary/DictionaryListRow.h"

#include "platform/UnicodeText.h"
#include "platform/UuidText.h"

namespace lirwen {

DictionaryListRow::DictionaryListRow(std::variant<VocabularyTerm, ReplacementRule> entry, QString id)
    : m_entry(std::move(entry))
    , m_id(std::move(id))
{
}

DictionaryListRow DictionaryListRow::vocabulary(const VocabularyTerm &term)
{
    return { term, vocabularyPrefix + UuidText::of(term.id) };
}

DictionaryListRow DictionaryListRow::replacement(const ReplacementRule &rule)
{
    return { rule, UuidText::of(rule.id) };
}

QUuid DictionaryListRow::entryId() const
{
    return isVocabulary() ? term().id : rule().id;
}

QDateTime DictionaryListRow::addedAt() const
{
    return isVocabulary() ? term().addedAt : rule().addedAt;
}

QString DictionaryListRow::alphabeticalSortKey() const
{
    if (isVocabulary())
        return UnicodeText::trimmed(term().term);
    const QString from = UnicodeText::trimmed(rule().from);
    return from.isEmpty() ? UnicodeText::trimmed(rule().to) : from;
}

} // namespace lirwen
