#include "dictionary/KnowledgeEntry.h"

#include "dictionary/RecordFields.h"
#include "platform/UnicodeText.h"
#include "platform/UuidText.h"

namespace lirwen {

KnowledgeEntry KnowledgeEntry::fromJson(const QJsonValue &value)
{
    const RecordFields fields(value, QStringLiteral("knowledgeEntry"));
    return { fields.requiredUuid(QStringLiteral("id")), fields.requiredString(QStringLiteral("name")),
        fields.requiredString(QStringLiteral("description")), fields.requiredString(QStringLiteral("value")) };
}

QJsonObject KnowledgeEntry::toJson() const
{
    return { { QStringLiteral("id"), UuidText::of(id) }, { QStringLiteral("name"), name },
        { QStringLiteral("description"), description }, { QStringLiteral("value"), value } };
}

bool operator==(const KnowledgeEntry &a, const KnowledgeEntry &b)
{
    return a.id == b.id && UnicodeText::canonicallyEqual(a.name, b.name)
        && UnicodeText::canonicallyEqual(a.description, b.description)
        && UnicodeText::canonicallyEqual(a.value, b.value);
}

size_t qHash(const KnowledgeEntry &entry, size_t seed)
{
    return qHashMulti(seed, entry.id, UnicodeText::nfc(entry.name), UnicodeText::nfc(entry.description),
        UnicodeText::nfc(entry.value));
}

} // namespace lirwen
