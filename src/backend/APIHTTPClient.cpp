#include "backend/APIHTTPClient.h"

#include "app/CrashReporting.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QStringDecoder>

namespace lirwen {

APIHTTPClient::APIHTTPClient(
    QString baseURL, QNetworkAccessManager *session, Clock &clock, std::chrono::milliseconds timeout)
    : m_baseURL(std::move(baseURL))
    , m_session(session)
    , m_clock(&clock)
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
    request.method = method;
    return request;
}

std::unique_ptr<HttpExchange> APIHTTPClient::start(QNetworkAccessManager &session, const APIRequest &request) const
{
    auto exchange = std::make_unique<HttpExchange>(session, request);
    exchange->setIdleLimit(*m_clock, m_timeout);
    exchange->setBodyLimit(maxAnswerBytes);
    return exchange;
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

    const std::unique_ptr<HttpExchange> started = start(*session, request);
    HttpExchange &exchange = *started;
    exchange.cancelOn(token);
    co_await exchange.finished();

    if (exchange.wasCancelled() || token.isCancelled())
        throw CancellationError();
    if (const std::optional<PlatformError> error = exchange.failure()) {
        reportFailure(*error, endpoint, QStringLiteral("network_request"), QStringLiteral("network_failed"),
            std::nullopt, error->localizedDescription);
        throw APIClientError::networkError(error->localizedDescription, *error);
    }
    if (!exchange.status())
        throw APIClientError::invalidResponse();

    const int status = *exchange.status();
    const QByteArray body = exchange.read();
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
