#pragma once

#include "backend/RecordingMode.h"
#include "backend/RetroactiveEditPayload.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace lirwen {

// The plain records exchanged with the backend. Each decodes strictly (fromJSON throws
// JSONDecodingError) and encodes with optional fields left out; member names are the wire's.

RetroactiveEditPayload retroactiveEditPayloadFromJSON(const QJsonValue &json);
QJsonObject toJSON(const RetroactiveEditPayload &edit);

// Durations are seconds.
struct TranscriptionResult {
    QString transcript;
    QString processedTranscript;
    std::optional<qint64> deleteBefore;
    std::optional<RetroactiveEditPayload> retroactiveEdit;
    std::optional<bool> replacementsApplied;
    double transcriptionDuration = 0;
    std::optional<double> stopToRawTranscriptDuration;
    std::optional<double> stopToProcessedTranscriptDuration;
    double processingDuration = 0;
    std::optional<double> llmProviderTotalTime;
    std::optional<double> llmProviderNetworkOverhead;
    std::optional<double> serverTotalDuration;
    std::optional<QString> mode;

    static TranscriptionResult fromJSON(const QJsonValue &json);
    QJsonObject toJSON() const;
};

struct DictionaryReplacementPayload {
    QString from;
    QString to;

    static DictionaryReplacementPayload fromJSON(const QJsonValue &json);
    QJsonObject toJSON() const;
    friend bool operator==(const DictionaryReplacementPayload &, const DictionaryReplacementPayload &) = default;
};

struct KnowledgePayload {
    QString name;
    QString description;
    QString value;

    static KnowledgePayload fromJSON(const QJsonValue &json);
    QJsonObject toJSON() const;
    friend bool operator==(const KnowledgePayload &, const KnowledgePayload &) = default;
};

// A bare JSON string; any other value throws JSONDecodingError.
RecordingMode recordingModeFromJSON(const QJsonValue &json);

struct AppVersionPolicy {
    std::optional<QString> minimumVersion;
    std::optional<QString> minimumIosVersion;
    std::optional<QString> iosAppStoreURL;

    static AppVersionPolicy fromJSON(const QJsonValue &json);
    QJsonObject toJSON() const;
};

struct CheckUserResult {
    bool exists = false;
    std::optional<QString> provider;
    std::optional<bool> verified;

    static CheckUserResult fromJSON(const QJsonValue &json);
    QJsonObject toJSON() const;
};

struct DeleteAccountResult {
    bool success = false;
    std::optional<QString> message;

    static DeleteAccountResult fromJSON(const QJsonValue &json);
    QJsonObject toJSON() const;
};

// The error body of account deletion and of the connector requests.
struct DeleteAccountErrorResponse {
    QString error;

    static DeleteAccountErrorResponse fromJSON(const QJsonValue &json);
    QJsonObject toJSON() const;
};

} // namespace lirwen
