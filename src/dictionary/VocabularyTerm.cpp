#include "dictionary/VocabularyTerm.h"

#include "dictionary/DictionaryFileAddedAt.h"
#include "dictionary/RecordFields.h"
#include "platform/UnicodeText.h"
#include "platform/UuidText.h"

namespace lirwen {

VocabularyTerm VocabularyTerm::fromJson(const QJsonValue &value)
{
    const RecordFields fields(value, QStringLiteral("vocabularyTerm"));
    VocabularyTerm term;
    term.id = fields.optionalUuid(QStringLiteral("id")).value_or(QUuid::createUuid());
    term.term = fields.requiredString(QStringLiteral("term"));
    term.learnedAutomatically = fields.optionalBool(QStringLiteral("learnedAutomatically")).value_or(false);
    term.addedAt = DictionaryFileAddedAt::read(fields.object(), QStringLiteral("addedAt"));
    return term;
}

QJsonObject VocabularyTerm::toJson() const
{
    return { { QStringLiteral("id"), UuidText::of(id) }, { QStringLiteral("term"), term },
        { QStringLiteral("learnedAutomatically"), learnedAutomatically },
        { QStringLiteral("addedAt"), DictionaryFileAddedAt::write(addedAt) } };
}

bool operator==(const VocabularyTerm &a, const VocabularyTerm &b)
{
    return a.id == b.id && UnicodeText::canonicallyEqual(a.term, b.term)
        && a.learnedAutomatically == b.learnedAutomatically && a.addedAt == b.addedAt;
}

size_t qHash(const VocabularyTerm &term, size_t seed)
{
    return qHashMulti(
        seed, term.id, UnicodeText::nfc(term.term), term.learnedAutomatically, term.addedAt.toMSecsSinceEpoch());
}

} // namespace lirwen
