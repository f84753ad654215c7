#pragma once

#include "backend/OpenRouterClientError.h"
#include "backend/OpenRouterMessage.h"
#include "platform/CancellationToken.h"
#include "platform/Clock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace lirwen {

// One chat completion at the routing service, with at most three attempts on the transient
// statuses 429, 502, 503 and 504. A value: the caller builds one for each request, and a call
// copies what it needs before its first suspension.
class OpenRouterClient {
public:
    // How long one transfer may run: `idle` without data, `total` in all.
    struct Limits {
        std::chrono::milliseconds idle { 12'000 };
        std::chrono::milliseconds total { 15'000 };
    };

    static constexpr int maxAttempts = 3;
    // The longest answer body; a rewrite of the longest selection is far shorter.
    static constexpr qint64 maxAnswerBytes = 4 * 1024 * 1024;
    static constexpr double maxRetryDelaySeconds = 2.0;

    OpenRouterClient(QNetworkAccessManager *session, QUrl endpoint, Clock &clock);
    // Tests shorten the limits.
    OpenRouterClient(QNetworkAccessManager *session, QUrl endpoint, Clock &clock, Limits limits);

    // The process's chat session, made on the main thread on first use: nothing is kept, not
    // even in memory (no cache, a cookie jar that refuses every cookie).
    static QNetworkAccessManager *defaultSession();
    // "/api/v1/chat/completions" on the host of the build settings.
    static QUrl defaultEndpoint();

    QNetworkAccessManager *session() const { return m_session; }
    const QUrl &endpoint() const { return m_endpoint; }

    // The answer text exactly as received. Throws OpenRouterClientError, or CancellationError
    // when the token is cancelled before an attempt, during a transfer or during a wait.
    QCoro::Task<QString> complete(QList<OpenRouterMessage> messages, QString model, QString apiKey,
        std::optional<QStringList> providerOnly = std::nullopt, CancellationToken token = {}) const;

    // The request body: model, messages, temperature 0, minimal reasoning and, when given, the
    // providers the service may route to.
    static QByteArray requestBody(
        const QList<OpenRouterMessage> &messages, const QString &model, const std::optional<QStringList> &providerOnly);
    // The wait before the next attempt, in seconds; none means fail rather than wait.
    static std::optional<double> retryDelay(
        const std::optional<QString> &retryAfterHeader, int attempt, const QDateTime &now);
    // A "Retry-After" text as seconds from now: a decimal number, else an HTTP date.
    static std::optional<double> retryAfterInterval(const QString &text, const QDateTime &now);
    static OpenRouterHTTPErrorInfo errorInfo(const QByteArray &body, const std::optional<QString> &retryAfterHeader);
    // The first choice's text; throws invalidResponse or emptyCompletion.
    static QString completionText(const QByteArray &body);
    // A body as the logs show it (always as a private value).
    static QString bodyPreview(const QByteArray &body);

private:
    struct Answer;
    QNetworkRequest makeRequest(const QString &apiKey) const;
    QCoro::Task<Answer> transfer(QNetworkRequest request, QByteArray body, CancellationToken token) const;

    QPointer<QNetworkAccessManager> m_session;
    QUrl m_endpoint;
    Clock *m_clock;
    Limits m_limits;
};

} // namespace lirwen
