#pragma once

#include "backend/APIClientError.h"
#include "platform/CancellationToken.h"
#include "platform/Clock.h"
#include "platform/HttpExchange.h"
#include "platform/JSONReader.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace lirwen {

// One prepared backend request.
struct APIRequest : HttpRequest {
    void setHeader(const QByteArray &name, const QByteArray &value) { request.setRawHeader(name, value); }
    void setBearer(const QString &token) { setHeader("Authorization", "Bearer " + token.toUtf8()); }
    void setJSONContentType() { setHeader("Content-Type", "application/json"); }
    // An error body that may carry a secret stays out of the crash report's "details". The mark
    // lives in the QNetworkRequest's shared data: a plain bool member reached the exchange with
    // a garbage value under g++ 12 (coroutine parameter copies), in our own tests.
    void keepErrorBodyOutOfReports() { request.setAttribute(secretErrorBodyAttribute, true); }
    bool errorBodyMayHoldSecret() const { return request.attribute(secretErrorBodyAttribute).toBool(); }
    static constexpr auto secretErrorBodyAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);
};

// The base URL text and the network session every backend client holds, with the one JSON
// exchange (only status 200 succeeds) and the failure report to the crash-report client.
// A call copies what it needs before its first suspension, so it may outlive the value.
class APIHTTPClient {
public:
    // The message of an HTTP failure from its status and body.
    using MessageRule = std::function<QString(int statusCode, const QByteArray &body)>;
    // The "api_error_type" tag of an HTTP failure.
    using ErrorTypeRule = std::function<QString(int statusCode)>;

    static constexpr std::chrono::milliseconds defaultTimeout { 60'000 };
    // The longest answer body of a request: far above a transcript of the longest recording
    // (tens of KB); a longer one fails as DataLengthExceedsMaximum.
    static constexpr qint64 maxAnswerBytes = 4 * 1024 * 1024;

    // `timeout` is the idle limit of each request on `clock` (no byte for that long ends it);
    // tests shorten it.
    APIHTTPClient(QString baseURL, QNetworkAccessManager *session, Clock &clock,
        std::chrono::milliseconds timeout = defaultTimeout);

    const QString &baseURL() const { return m_baseURL; }
    QNetworkAccessManager *session() const { return m_session; }
    std::chrono::milliseconds timeout() const { return m_timeout; }

    // The process's one network session, made on the main thread on first use.
    static QNetworkAccessManager *sharedSession();

    // The base URL text followed directly by the path, with no headers. Throws invalidURL when
    // the text is no URL.
    APIRequest makeRequest(const QString &path, const QByteArray &method) const;
    // Sends the request on `session` with this client's idle limit and the answer limit.
    std::unique_ptr<HttpExchange> start(QNetworkAccessManager &session, const APIRequest &request) const;

    // Sends once and decodes a 200 answer as T (T::fromJSON). Every failure but cancellation
    // and a non-HTTP answer is reported before it is thrown as APIClientError; cancellation
    // (the token, or our own abort) throws CancellationError.
    template <typename T>
    QCoro::Task<T> send(APIRequest request, QString endpoint, MessageRule errorMessage = {},
        ErrorTypeRule errorType = {}, CancellationToken token = {}) const
    {
        const QByteArray body = co_await exchange(
            std::move(request), endpoint, std::move(errorMessage), std::move(errorType), std::move(token));
        co_return decodeAnswer<T>(body, endpoint);
    }

    // POST of a JSON body (a QJsonObject, or a value with toJSON()); the path is the endpoint label.
    template <typename T, typename Body>
    QCoro::Task<T> postJSON(QString path, const Body &body, std::optional<QString> token = std::nullopt,
        MessageRule errorMessage = {}, ErrorTypeRule errorType = {}, CancellationToken cancellation = {}) const
    {
        APIRequest request = makeRequest(path, "POST");
        request.setJSONContentType();
        if (token)
            request.setBearer(*token);
        request.body = encodeBody(body, path);
        co_return co_await send<T>(
            std::move(request), path, std::move(errorMessage), std::move(errorType), std::move(cancellation));
    }

    // The base URL with ws/wss for http/https, the path replaced and, when given, the query.
    std::optional<QUrl> webSocketURL(const QString &path, const QList<QPair<QString, QString>> &queryItems = {}) const;

    // One crash-report event with the client's tags; the fallback error when none is given.
    static void reportFailure(const std::optional<PlatformError> &error, const QString &endpoint, const QString &stage,
        const QString &errorType, std::optional<int> statusCode = std::nullopt,
        std::optional<QString> details = std::nullopt);

    // The body bytes as text for messages and reports: "Unknown error" when not UTF-8.
    static QString bodyText(const QByteArray &body);

    // Decodes a 200 answer; reports and throws decodingError when it does not decode.
    template <typename T> static T decodeAnswer(const QByteArray &body, const QString &endpoint)
    {
        try {
            return T::fromJSON(JSONReader::parse(body));
        } catch (const JSONDecodingError &e) {
            throw decodingFailure(e, endpoint);
        }
    }

private:
    // Performs the request; returns the body of a 200 answer, throws everything else.
    QCoro::Task<QByteArray> exchange(APIRequest request, QString endpoint, MessageRule errorMessage,
        ErrorTypeRule errorType, CancellationToken token) const;
    static APIClientError decodingFailure(const JSONDecodingError &error, const QString &endpoint);

    template <typename Body> static QByteArray encodeBody(const Body &body, const QString &endpoint)
    {
        try {
            if constexpr (std::is_same_v<Body, QJsonObject>)
                return QJsonDocument(body).toJson(QJsonDocument::Compact);
            else
                return QJsonDocument(body.toJSON()).toJson(QJsonDocument::Compact);
        } catch (const JSONEncodingError &e) {
            throw encodingFailure(e, endpoint);
        }
    }
    static APIClientError encodingFailure(const JSONEncodingError &error, const QString &endpoint);

    QString m_baseURL;
    QPointer<QNetworkAccessManager> m_session;
    Clock *m_clock;
    std::chrono::milliseconds m_timeout;
};

} // namespace lirwen
