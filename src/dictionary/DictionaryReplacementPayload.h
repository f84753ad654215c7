#pragma once

#include <QJsonObject>
#include <QString>

namespace lirwen {

// One replacement rule as a transcription request carries it.
struct DictionaryReplacementPayload {
    QString from;
    QString to;

    QJsonObject toJson() const { return { { QStringLiteral("from"), from }, { QStringLiteral("to"), to } }; }
    friend bool operator==(const DictionaryReplacementPayload &, const DictionaryReplacementPayload &) = default;
};

} // namespace lirwen
