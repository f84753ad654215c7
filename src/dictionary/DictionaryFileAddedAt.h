#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>

namespace lirwen {

// The "addedAt" field of the dictionary file: read leniently (several date forms, missing or
// unreadable values give the distant past; reading never fails), written in one exact form.
class DictionaryFileAddedAt {
public:
    DictionaryFileAddedAt() = delete;

    // One read "addedAt" value; there is no way to write it back in its original form.
    struct AddedAtJSONValue {
        QDateTime date;
        static AddedAtJSONValue read(const QJsonValue &value);
    };

    // The sentinel of a missing date: the start of year 1, UTC, earlier than any real date.
    static QDateTime distantPast();

    // The value under `key` of a record object, by the lenient rules.
    static QDateTime read(const QJsonObject &object, const QString &key);
    // Null for the distant past, else "yyyy-MM-dd HH:mm:ss" in UTC (the fraction dropped).
    static QJsonValue write(const QDateTime &date);
};

} // namespace lirwen
