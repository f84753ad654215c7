#include "backend/APIHTTPClient.h"

#include "app/CrashReporting.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <atomic>
#include <memory>

namespace lirwen {

namespace {

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};

// Qt also sets an error for HTTP error statuses (400 even as a protocol error). The exchange
// itself broke when the error is of the network layer, or when no HTTP status came back.
bool isTransportError(QNetworkReply::NetworkError error, bool hasStatus)
{
    if (error == QNetworkReply::NoError)
        return false;
    return int(error) < 200 || !hasStatus;
}

// The standard verbs go through their own calls, which every URL scheme understands.
QNetworkReply *start(QNetworkAccessManager &session, const APIRequest &request)
{
    const QByteArray body = request.body.value_or(QByteArray());
    if (request.method == "GET" && !request.body)
        return session.get(request.request);
    if (request.method == "DELETE" && !request.body)
        return session.deleteResource(request.request);
    if (request.method == "POST")
        return session.post(request.request, body);
    if (request.method == "PUT")
        return session.put(request.request, body);
    return request.body ? session.sendCustomRequest(request.request, request.method, body)
                        : session.sendCustomRequest(request.request, request.method);
}

} // namespace

APIHTTPClient::APIHTTPClient(QString baseURL, QNetworkAccessManager *session, std::chrono::milliseconds timeout)
    : m_baseURL(std::move(baseURL))
    , m_session(session)
    , m_timeout(timeout)
{
}

QNetworkAccessManager *APIHTTPClient::sharedSession()
{
    static QPointer<QNetworkAccessManager> session;
    if (!session) {
        session = new QNetworkAccessManager(QCoreApplication::instance());
    }
    return session;
}

APIRequest APIHTTPClient::makeRequest(const QString &path, const QByteArray &method) const
{
    const QUrl url(m_baseURL + path, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        throw APIClientError::invalidURL();
    APIRequest request;
    request.request.setUrl(url);
    request.request.setTransferTimeout(int(m_timeout.count()));
    request.method = method;
    return request;
}

QCoro::Task<QByteArray> APIHTTPClient::exchange(APIRequest request, QString endpoint, MessageRule errorMessage,
    ErrorTypeRule errorType, CancellationToken token) const
{
    QPointer<QNetworkAccessManager> session = m_session;
    token.throwIfCancelled();
    if (!session) {
        const PlatformError error = PlatformError::url(PlatformError::Unknown);
        reportFailure(error, endpoint, QStringLiteral("network_request"), QStringLiteral("network_failed"),
            std::nullopt, error.localizedDescription);
        throw APIClientError::networkError(error.localizedDescription, error);
    }

    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(start(*session, request));
    // Qt reports its transfer time-out and our abort alike; remember which aborts were ours.
    auto abortedByUs = std::make_shared<std::atomic<bool>>(false);
    QPointer<QNetworkReply> guard(reply.get());
    const auto callbackId = token.onCancel([abortedByUs, guard] {
        abortedByUs->store(true);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard] {
                if (guard)
                    guard->abort();
            },
            Qt::AutoConnection);
    });
    if (!reply->isFinished())
        co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
    token.removeCallback(callbackId);

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError networkError = reply->error();
    if (abortedByUs->load() || token.isCancelled())
        throw CancellationError();
    if (isTransportError(networkError, statusAttribute.isValid())) {
        const bool timedOut = networkError == QNetworkReply::OperationCanceledError;
        const PlatformError error = PlatformError::fromNetworkError(networkError, reply->errorString(), timedOut);
        reportFailure(error, endpoint, QStringLiteral("network_request"), QStringLiteral("network_failed"),
            std::nullopt, error.localizedDescription);
        throw APIClientError::networkError(error.localizedDescription, error);
    }
    if (!statusAttribute.isValid())
        throw APIClientError::invalidResponse();

    const int status = statusAttribute.toInt();
    const QByteArray body = reply->readAll();
    if (status == 200)
        co_return body;

    const QString text = bodyText(body);
    QString message;
    if (errorMessage) {
        message = errorMessage(status, body);
    } else {
        try {
            message = JSONReader(JSONReader::parse(body)).string(QStringLiteral("error"));
        } catch (const JSONDecodingError &) {
            message = text;
        }
    }
    const QString type = errorType ? errorType(status) : QStringLiteral("http_error");
    std::optional<QString> details;
    if (!request.errorBodyMayHoldSecret())
        details = text;
    reportFailure(std::nullopt, endpoint, QStringLiteral("http_status"), type, status, details);
    throw APIClientError::httpError(status, message);
}

APIClientError APIHTTPClient::decodingFailure(const JSONDecodingError &error, const QString &endpoint)
{
    reportFailure(error.platformError(), endpoint, QStringLiteral("decode_response"), QStringLiteral("decoding_failed"),
        std::nullopt, error.message());
    return APIClientError::decodingError(error.message());
}

APIClientError APIHTTPClient::encodingFailure(const JSONEncodingError &error, const QString &endpoint)
{
    reportFailure(error.platformError(), endpoint, QStringLiteral("encode_request"), QStringLiteral("encoding_failed"),
        std::nullopt, error.message());
    return APIClientError::networkError(QStringLiteral("Failed to encode request: ") + error.message());
}

QString APIHTTPClient::bodyText(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return QStringLiteral("Unknown error");
    return text;
}

std::optional<QUrl> APIHTTPClient::webSocketURL(
    const QString &path, const QList<QPair<QString, QString>> &queryItems) const
{
    QUrl url(m_baseURL, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        url.setScheme(QStringLiteral("wss"));
    else if (scheme == u"http")
        url.setScheme(QStringLiteral("ws"));
    url.setPath(path);
    if (!queryItems.isEmpty()) {
        QUrlQuery query;
        query.setQueryItems(queryItems);
        url.setQuery(query);
    }
    if (!url.isValid())
        return std::nullopt;
    return url;
}

void APIHTTPClient::reportFailure(const std::optional<PlatformError> &error, const QString &endpoint,
    const QString &stage, const QString &errorType, std::optional<int> statusCode, std::optional<QString> details)
{
    PlatformError captured;
    if (error) {
        captured = *error;
    } else {
        captured.domain = QStringLiteral("APIClient");
        captured.code = 0;
        captured.localizedDescription = QStringLiteral("Unknown error");
    }
    CrashReporting::captureError(captured, [&](CrashReportScope &scope) {
        scope.setTag(QStringLiteral("error_area"), QStringLiteral("api_client"));
        scope.setTag(QStringLiteral("api_endpoint"), endpoint);
        scope.setTag(QStringLiteral("api_stage"), stage);
        scope.setTag(QStringLiteral("api_error_type"), errorType);
        scope.setExtra(QStringLiteral("error_domain"), captured.domain);
        scope.setExtra(QStringLiteral("error_code"), captured.code);
        if (statusCode)
            scope.setExtra(QStringLiteral("status_code"), *statusCode);
        if (details)
            scope.setExtra(QStringLiteral("details"), *details);
    });
}

} // namespace lirwen
