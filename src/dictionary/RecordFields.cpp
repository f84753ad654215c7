#include "dictionary/RecordFields.h"

#include "dictionary/DictionaryError.h"

namespace lirwen {

RecordFields::RecordFields(const QJsonValue &value, QString recordName)
    : m_recordName(std::move(recordName))
{
    if (!value.isObject())
        throw DictionaryError(DictionaryError::Kind::WrongType, m_recordName);
    m_object = value.toObject();
}

QString RecordFields::where(const QString &key) const
{
    return m_recordName + QLatin1Char('.') + key;
}

QString RecordFields::requiredString(const QString &key) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd())
        throw DictionaryError(DictionaryError::Kind::KeyMissing, where(key));
    if (!it->isString())
        throw DictionaryError(DictionaryError::Kind::WrongType, where(key));
    return it->toString();
}

std::optional<QUuid> RecordFields::optionalUuid(const QString &key) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd() || it->isNull())
        return std::nullopt;
    if (!it->isString())
        throw DictionaryError(DictionaryError::Kind::WrongType, where(key));
    const std::optional<QUuid> id = parseUuid(it->toString());
    if (!id)
        throw DictionaryError(DictionaryError::Kind::InvalidIdentifier, where(key));
    return id;
}

QUuid RecordFields::requiredUuid(const QString &key) const
{
    const std::optional<QUuid> id = optionalUuid(key);
    if (!id)
        throw DictionaryError(DictionaryError::Kind::KeyMissing, where(key));
    return *id;
}

std::optional<bool> RecordFields::optionalBool(const QString &key) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd() || it->isNull())
        return std::nullopt;
    if (!it->isBool())
        throw DictionaryError(DictionaryError::Kind::WrongType, where(key));
    return it->toBool();
}

QString RecordFields::uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> RecordFields::parseUuid(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // QUuid answers null for bad text, but the all-zero UUID is a valid one.
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

} // namespace lirwen
