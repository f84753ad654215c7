#pragma once

#include <QJsonObject>
#include <QString>

namespace lirwen {

// One knowledge entry as a transcription request carries it (without its id).
struct KnowledgePayload {
    QString name;
    QString description;
    QString value;

    QJsonObject toJson() const
    {
        return { { QStringLiteral("name"), name }, { QStringLiteral("description"), description },
            { QStringLiteral("value"), value } };
    }
    friend bool operator==(const KnowledgePayload &, const KnowledgePayload &) = default;
};

} // namespace lirwen
