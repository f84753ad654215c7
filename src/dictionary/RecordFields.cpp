#include "dictionary/RecordFields.h"

#include "dictionary/DictionaryError.h"
#include "platform/UuidText.h"

namespace lirwen {

namespace {

// A read through the strict reader; its failures become the dictionary's own. Only a
// missing key is KeyMissing: a null where a value is required is of the wrong type.
template <typename Read> auto reading(Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const JSONDecodingError &error) {
        const auto kind = error.kind() == JSONDecodingError::Kind::KeyNotFound ? DictionaryError::Kind::KeyMissing
                                                                               : DictionaryError::Kind::WrongType;
        throw DictionaryError(kind, error.keyPath());
    }
}

} // namespace

RecordFields::RecordFields(const QJsonValue &value, const QString &recordName)
    : m_reader(reading([&] { return JSONReader(value, recordName); }))
{
}

QString RecordFields::requiredString(const QString &key) const
{
    return reading([&] { return m_reader.string(key); });
}

std::optional<QUuid> RecordFields::optionalUuid(const QString &key) const
{
    const std::optional<QString> text = reading([&] { return m_reader.optionalString(key); });
    if (!text)
        return std::nullopt;
    const std::optional<QUuid> id = UuidText::parse(*text);
    if (!id)
        throw DictionaryError(DictionaryError::Kind::InvalidIdentifier, m_reader.keyPath(key));
    return id;
}

QUuid RecordFields::requiredUuid(const QString &key) const
{
    const std::optional<QUuid> id = optionalUuid(key);
    if (!id)
        throw DictionaryError(DictionaryError::Kind::KeyMissing, m_reader.keyPath(key));
    return *id;
}

std::optional<bool> RecordFields::optionalBool(const QString &key) const
{
    return reading([&] { return m_reader.optionalBoolean(key); });
}

} // namespace lirwen
