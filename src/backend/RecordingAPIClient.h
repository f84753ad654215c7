#pragma once

#include "backend/APIHTTPClient.h"
#include "backend/BackendPayloads.h"
#include "backend/RealtimeSocket.h"
#include "backend/WeakTokenProvider.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace lirwen {

// What one batch upload carries besides the file.
struct ProcessRecordingRequest {
    QString audioFilePath;
    RecordingMode mode = RecordingMode::Dictation;
    std::optional<QString> contextText;
    std::optional<QString> precedingText; // the text before the caret
    std::optional<QList<KnowledgePayload>> knowledge;
    std::optional<QStringList> vocabulary;
    std::optional<QStringList> vocabularyLibrary;
    std::optional<QList<DictionaryReplacementPayload>> replacements;
    std::optional<QString> language;
    std::optional<QStringList> languages;
    bool isEmailApp = false;
    bool conversationPanelOpen = false;
    std::optional<bool> formatLists;
    std::optional<bool> formatParagraphs;
    bool formatted = true; // "formatted", else "original"
};

// The transcription client: the multipart upload to "/process" and the realtime socket.
class RecordingAPIClient {
public:
    using SocketFactory = std::function<std::unique_ptr<RealtimeSocket>()>;

    // Without a factory the sockets are QWebSockets.
    RecordingAPIClient(APIHTTPClient http, APIAccessTokenProviding *tokenProvider, SocketFactory sockets = {});

    const APIHTTPClient &http() const { return m_http; }

    // Sent without "Authorization" when no token is available; the server's 401 then answers.
    QCoro::Task<TranscriptionResult> processRecording(
        ProcessRecordingRequest request, CancellationToken token = {}) const;
    // An opening socket on "/process/realtime" with the bearer; 401 "Authentication required"
    // without a token, before any connection.
    QCoro::Task<std::shared_ptr<RealtimeSocket>> makeRealtimeWebSocket() const;

    static QString mimeType(const QString &pathExtension);
    // The whole multipart body, parts in the backend's order.
    static QByteArray multipartBody(const QString &boundary, const QString &fileName, const QByteArray &fileBytes,
        const ProcessRecordingRequest &request);

private:
    APIHTTPClient m_http;
    WeakTokenProvider m_tokenProvider;
    SocketFactory m_sockets;
};

} // namespace lirwen
