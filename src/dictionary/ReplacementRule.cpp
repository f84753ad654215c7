#include "dictionary/ReplacementRule.h"

#include "dictionary/DictionaryFileAddedAt.h"
#include "dictionary/RecordFields.h"
#include "platform/UnicodeText.h"
#include "platform/UuidText.h"

namespace lirwen {

ReplacementRule ReplacementRule::fromJson(const QJsonValue &value)
{
    const RecordFields fields(value, QStringLiteral("replacementRule"));
    ReplacementRule rule;
    rule.id = fields.requiredUuid(QStringLiteral("id"));
    rule.from = fields.requiredString(QStringLiteral("from"));
    rule.to = fields.requiredString(QStringLiteral("to"));
    rule.addedAt = DictionaryFileAddedAt::read(fields.object(), QStringLiteral("addedAt"));
    return rule;
}

QJsonObject ReplacementRule::toJson() const
{
    return { { QStringLiteral("id"), UuidText::of(id) }, { QStringLiteral("from"), from }, { QStringLiteral("to"), to },
        { QStringLiteral("addedAt"), DictionaryFileAddedAt::write(addedAt) } };
}

bool operator==(const ReplacementRule &a, const ReplacementRule &b)
{
    return a.id == b.id && UnicodeText::canonicallyEqual(a.from, b.from) && UnicodeText::canonicallyEqual(a.to, b.to)
        && a.addedAt == b.addedAt;
}

size_t qHash(const ReplacementRule &rule, size_t seed)
{
    return qHashMulti(
        seed, rule.id, UnicodeText::nfc(rule.from), UnicodeText::nfc(rule.to), rule.addedAt.toMSecsSinceEpoch());
}

} // namespace lirwen
