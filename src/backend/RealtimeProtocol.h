#pragma once

#include "backend/BackendPayloads.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace lirwen {

// The finish frame; built by the dictation session.
struct ProcessRealtimeFinishRequest {
    RecordingMode mode = RecordingMode::Dictation;
    std::optional<QString> contextText;
    std::optional<QString> precedingText;
    std::optional<QList<KnowledgePayload>> knowledge;
    bool isEmailApp = false;
    bool conversationPanelOpen = false;
    bool formatLists = false;
    bool formatParagraphs = false;

    QJsonObject toJSON() const; // with "type" = "finish" and "clientPlatform" = "mac"
};

// One message from the server, as the session acts on it.
struct RealtimeServerMessage {
    enum class Kind { Ready, Transcript, Result, UndecodableResult, Error, Ignored };
    Kind kind = Kind::Ignored;
    QString text; // the transcript text, or the error text
    std::optional<TranscriptionResult> result;
};

// The frames of the realtime transcription WebSocket.
class RealtimeProtocol {
public:
    RealtimeProtocol() = delete;

    static constexpr int sampleRate = 16000;

    static QJsonObject startFrame(const std::optional<QStringList> &vocabulary,
        const std::optional<QList<DictionaryReplacementPayload>> &replacements, const std::optional<QString> &language,
        const std::optional<QStringList> &languages, bool liveTranscript);
    // `pcm` is never empty: 16 kHz signed 16-bit little-endian mono.
    static QJsonObject audioFrame(const QByteArray &pcm);
    // Compact JSON text of one client frame.
    static QString serialize(const QJsonObject &frame);

    static RealtimeServerMessage readServerText(const QString &text);
    // A data message: read as UTF-8 text, ignored when it is not.
    static RealtimeServerMessage readServerData(const QByteArray &data);
};

} // namespace lirwen
