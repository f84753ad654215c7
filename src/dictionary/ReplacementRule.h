#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace lirwen {

// A spoken or mis-transcribed form (`from`) to be written as another text (`to`).
struct ReplacementRule {
    QUuid id;
    QString from;
    QString to;
    QDateTime addedAt;

    // "id", "from" and "to" are required; the date is read leniently. Throws DictionaryError.
    static ReplacementRule fromJson(const QJsonValue &value);
    QJsonObject toJson() const;

    friend bool operator==(const ReplacementRule &a, const ReplacementRule &b);
};

size_t qHash(const ReplacementRule &rule, size_t seed = 0);

} // namespace lirwen

// Its members move as their bytes, so that a long list grows by moving its memory: an entry
// added to a dictionary of a million while the file loads is appended on the GUI thread.
Q_DECLARE_TYPEINFO(lirwen::ReplacementRule, Q_RELOCATABLE_TYPE);
