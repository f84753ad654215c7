#pragma once

#include "backend/BackendPayloads.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace lirwen {

// A personal fact the user refers to by name while dictating. No field is trimmed, limited
// or tested for emptiness.
struct KnowledgeEntry {
    QUuid id;
    QString name;
    QString description;
    QString value;

    // All four keys are required; extra keys are ignored. Throws DictionaryError.
    static KnowledgeEntry fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
    KnowledgePayload payload() const { return { name, description, value }; }

    // Strings compare under canonical equivalence.
    friend bool operator==(const KnowledgeEntry &a, const KnowledgeEntry &b);
};

size_t qHash(const KnowledgeEntry &entry, size_t seed = 0);

} // namespace lirwen
