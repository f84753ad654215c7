#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>

namespace lirwen {

// The fields of one JSON record object, read strictly by type; a failure throws
// DictionaryError naming the record and the key.
class RecordFields {
public:
    // Throws when `value` is not an object.
    RecordFields(const QJsonValue &value, QString recordName);

    const QJsonObject &object() const { return m_object; }

    QString requiredString(const QString &key) const;
    QUuid requiredUuid(const QString &key) const;
    // Absent or null gives nothing.
    std::optional<QUuid> optionalUuid(const QString &key) const;
    std::optional<bool> optionalBool(const QString &key) const;

    // 36 characters, upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12.
    static QString uuidText(const QUuid &id);
    // The 36-character form in either case; braces and other forms are refused.
    static std::optional<QUuid> parseUuid(const QString &text);

private:
    QString where(const QString &key) const;

    QJsonObject m_object;
    QString m_recordName;
};

} // namespace lirwen
