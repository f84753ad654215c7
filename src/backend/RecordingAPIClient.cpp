#include "backend/RecordingAPIClient.h"

#include "backend/WebSocketRealtimeSocket.h"
#include "platform/UnicodeText.h"
#include "platform/UuidText.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace lirwen {

namespace {

constexpr qsizetype precedingTextLimit = 500; // user-perceived characters

class MultipartWriter {
public:
    explicit MultipartWriter(const QString &boundary)
        : m_boundary(boundary.toUtf8())
    {
    }

    void field(const char *name, const QByteArray &value)
    {
        m_body += "--" + m_boundary + "\r\n";
        m_body += QByteArray("Content-Disposition: form-data; name=\"") + name + "\"\r\n\r\n";
        m_body += value + "\r\n";
    }
    void file(const QString &fileName, const QByteArray &mime, const QByteArray &bytes)
    {
        m_body += "--" + m_boundary + "\r\n";
        m_body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + fileName.toUtf8() + "\"\r\n";
        m_body += "Content-Type: " + mime + "\r\n\r\n";
        m_body += bytes + "\r\n";
    }
    QByteArray finish() { return m_body + "--" + m_boundary + "--\r\n"; }

private:
    QByteArray m_boundary;
    QByteArray m_body;
};

QByteArray boolText(bool value)
{
    return value ? "true" : "false";
}

template <typename T> QByteArray jsonList(const QList<T> &items)
{
    QJsonArray array;
    for (const T &item : items) {
        if constexpr (std::is_same_v<T, QString>)
            array.append(item);
        else
            array.append(item.toJSON());
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

template <typename T> void listField(MultipartWriter &writer, const char *name, const std::optional<QList<T>> &items)
{
    if (items && !items->isEmpty())
        writer.field(name, jsonList(*items));
}

} // namespace

RecordingAPIClient::RecordingAPIClient(
    APIHTTPClient http, APIAccessTokenProviding *tokenProvider, SocketFactory sockets)
    : m_http(std::move(http))
    , m_tokenProvider(tokenProvider)
    , m_sockets(std::move(sockets))
{
    if (!m_sockets)
        m_sockets = [] { return std::make_unique<WebSocketRealtimeSocket>(); };
}

QString RecordingAPIClient::mimeType(const QString &pathExtension)
{
    const QString ext = pathExtension.toLower();
    if (ext == u"flac")
        return QStringLiteral("audio/flac");
    if (ext == u"mp3" || ext == u"mpeg" || ext == u"mpg" || ext == u"mpga")
        return QStringLiteral("audio/mpeg");
    if (ext == u"mp4")
        return QStringLiteral("audio/mp4");
    if (ext == u"m4a")
        return QStringLiteral("audio/m4a");
    if (ext == u"ogg")
        return QStringLiteral("audio/ogg");
    if (ext == u"opus")
        return QStringLiteral("audio/opus");
    if (ext == u"wav")
        return QStringLiteral("audio/wav");
    if (ext == u"webm")
        return QStringLiteral("audio/webm");
    return QStringLiteral("application/octet-stream");
}

QByteArray RecordingAPIClient::multipartBody(
    const QString &boundary, const QString &fileName, const QByteArray &fileBytes, const ProcessRecordingRequest &r)
{
    MultipartWriter w(boundary);
    w.file(fileName, mimeType(QFileInfo(fileName).suffix()).toUtf8(), fileBytes);
    if (r.contextText && !r.contextText->trimmed().isEmpty())
        w.field("contextText", r.contextText->trimmed().toUtf8());
    if (r.precedingText && !r.precedingText->trimmed().isEmpty())
        w.field("precedingText", UnicodeText::graphemeSuffix(*r.precedingText, precedingTextLimit).toUtf8());
    w.field("mode", rawValue(r.mode).toUtf8());
    w.field("isEmailApp", boolText(r.isEmailApp));
    w.field("conversationPanelOpen", boolText(r.conversationPanelOpen));
    w.field("clientPlatform", "mac");
    listField(w, "knowledge", r.knowledge);
    listField(w, "vocabulary", r.vocabulary);
    listField(w, "vocabularyLibrary", r.vocabularyLibrary);
    listField(w, "replacements", r.replacements);
    if (r.language && !r.language->trimmed().isEmpty())
        w.field("language", r.language->trimmed().toUtf8());
    listField(w, "languages", r.languages);
    if (r.formatLists)
        w.field("formatLists", boolText(*r.formatLists));
    if (r.formatParagraphs)
        w.field("formatParagraphs", boolText(*r.formatParagraphs));
    w.field("transcriptionMode", r.formatted ? "formatted" : "original");
    return w.finish();
}

QCoro::Task<TranscriptionResult> RecordingAPIClient::processRecording(
    ProcessRecordingRequest request, CancellationToken token) const
{
    const APIHTTPClient http = m_http;
    const WeakTokenProvider provider = m_tokenProvider;
    const QString endpoint = QStringLiteral("/process");
    APIRequest upload = http.makeRequest(endpoint, "POST");
    const QString boundary = UuidText::of(QUuid::createUuid());
    upload.setHeader("Content-Type", "multipart/form-data; boundary=" + boundary.toUtf8());
    if (APIAccessTokenProviding *source = provider.get()) {
        const std::optional<QString> accessToken = co_await source->getValidAccessToken();
        if (accessToken)
            upload.setBearer(*accessToken);
    }

    QFile file(request.audioFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString description = file.errorString();
        PlatformError error;
        error.domain = QStringLiteral("NSCocoaErrorDomain");
        error.code = file.exists() ? 257 : 260; // no permission, no such file
        error.localizedDescription = description;
        APIHTTPClient::reportFailure(error, endpoint, QStringLiteral("read_audio_file"),
            QStringLiteral("file_read_failed"), std::nullopt, description);
        throw APIClientError::networkError(QStringLiteral("Failed to read audio file: ") + description);
    }
    const QByteArray bytes = file.readAll();
    upload.body = multipartBody(boundary, QFileInfo(request.audioFilePath).fileName(), bytes, request);

    const auto message = [](int status, const QByteArray &body) {
        return status == 401 ? QStringLiteral("Authentication required. Please sign in.")
                             : APIHTTPClient::bodyText(body);
    };
    const auto type
        = [](int status) { return status == 401 ? QStringLiteral("auth_required") : QStringLiteral("http_error"); };
    co_return co_await http.send<TranscriptionResult>(std::move(upload), endpoint, message, type, std::move(token));
}

QCoro::Task<std::shared_ptr<RealtimeSocket>> RecordingAPIClient::makeRealtimeWebSocket() const
{
    const APIHTTPClient http = m_http;
    const WeakTokenProvider provider = m_tokenProvider;
    const SocketFactory sockets = m_sockets;
    const auto url = http.webSocketURL(QStringLiteral("/process/realtime"));
    if (!url)
        throw APIClientError::invalidURL();
    APIAccessTokenProviding *source = provider.get();
    if (!source)
        throw APIClientError::httpError(401, QStringLiteral("Authentication required"));
    const auto accessToken = co_await source->getValidAccessToken();
    if (!accessToken)
        throw APIClientError::httpError(401, QStringLiteral("Authentication required"));
    QNetworkRequest request(*url);
    request.setRawHeader("Authorization", "Bearer " + accessToken->toUtf8());
    std::shared_ptr<RealtimeSocket> socket(sockets().release(), [](RealtimeSocket *s) { s->deleteLater(); });
    socket->open(request);
    co_return socket;
}

} // namespace lirwen
