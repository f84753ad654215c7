#pragma once

#include "platform/JSONReader.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>

namespace lirwen {

// The fields of one JSON record object, read strictly through JSONReader; a failure throws
// DictionaryError naming the record and the key.
class RecordFields {
public:
    // Throws when `value` is not an object.
    RecordFields(const QJsonValue &value, const QString &recordName);

    const QJsonObject &object() const { return m_reader.json(); }

    QString requiredString(const QString &key) const;
    QUuid requiredUuid(const QString &key) const;
    // Absent or null gives nothing; an identifier in the UUID text form (either case), else
    // InvalidIdentifier.
    std::optional<QUuid> optionalUuid(const QString &key) const;
    std::optional<bool> optionalBool(const QString &key) const;

private:
    JSONReader m_reader;
};

} // namespace lirwen
