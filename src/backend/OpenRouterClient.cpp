#include "backend/OpenRouterClient.h"

#include "app/BuildSettings.h"
#include "platform/Env.h"
#include "platform/HttpExchange.h"
#include "platform/JSONReader.h"
#include "platform/Log.h"
#include "platform/UnicodeText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <memory>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace lirwen {

namespace {

const char *const completeLabel = "complete(messages:model:apiKey:providerOnly:)";
const QString &category = LogCategory::network;

// Keeps no cookie, not even for the life of the process.
class DiscardingCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Trimmed and cut to `limit` characters as a reader sees them; none when nothing is left.
std::optional<QString> trimmedText(const QString &text, int limit)
{
    QString cut = UnicodeText::trimmedAndCut(text, limit);
    if (cut.isEmpty())
        return std::nullopt;
    return cut;
}

std::optional<QString> metadataField(const QJsonObject &metadata, const QString &key)
{
    const QJsonValue value = metadata.value(key);
    if (value.isString())
        return trimmedText(value.toString(), 80);
    if (value.isDouble()) {
        const double number = value.toDouble();
        const bool whole = std::trunc(number) == number && std::abs(number) < 9.0e15;
        return whole ? QString::number(qint64(number)) : QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    return std::nullopt;
}

// A whole text that is a decimal floating-point number ("1.5", "-3", "nan", "+2").
std::optional<double> decimalNumber(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const char *begin = bytes.constData();
    const char *const end = begin + bytes.size();
    if (begin != end && *begin == '+' && begin + 1 != end && begin[1] != '-')
        ++begin;
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// "EEE, dd MMM yyyy HH:mm:ss zzz" in en_US_POSIX and GMT, the whole text.
std::optional<double> httpDateMSecs(const QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(
        icu::UnicodeString(u"EEE, dd MMM yyyy HH:mm:ss zzz"), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status))
        return std::nullopt;
    format.setTimeZone(*icu::TimeZone::getGMT());
    format.setLenient(false);
    const icu::UnicodeString input(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    icu::ParsePosition position(0);
    const UDate date = format.parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return date;
}

double backoffSeconds(int attempt)
{
    return std::min(std::pow(2.0, std::max(attempt - 1, 0)), OpenRouterClient::maxRetryDelaySeconds);
}

QString seconds(Duration duration, int decimals)
{
    return QString::number(std::chrono::duration<double>(duration).count(), 'f', decimals);
}

} // namespace

// One transfer's outcome: a failed transfer, or an answer (HTTP or not).
struct OpenRouterClient::Answer {
    std::optional<PlatformError> failure;
    std::optional<int> status;
    std::optional<QString> retryAfter;
    QByteArray body;
};

OpenRouterClient::OpenRouterClient(QNetworkAccessManager *session, QUrl endpoint, Clock &clock)
    : OpenRouterClient(session, std::move(endpoint), clock, Limits {})
{
}

OpenRouterClient::OpenRouterClient(QNetworkAccessManager *session, QUrl endpoint, Clock &clock, Limits limits)
    : m_session(session)
    , m_endpoint(std::move(endpoint))
    , m_clock(&clock)
    , m_limits(limits)
{
}

QNetworkAccessManager *OpenRouterClient::defaultSession()
{
    static QPointer<QNetworkAccessManager> session;
    if (!session) {
        session = new QNetworkAccessManager(QCoreApplication::instance());
        session->setCookieJar(new DiscardingCookieJar(session));
    }
    return session;
}

QUrl OpenRouterClient::defaultEndpoint()
{
    static const QUrl endpoint = [] {
        // The build setting's name in the environment points a development or end-to-end run
        // at another service, as for the hosted authentication.
        const QString base = ProcessEnv::shared()
                                 .nonEmptyValue(QStringLiteral("PELKO_CHAT_BASE_URL"))
                                 .value_or(BuildSettings::chatBaseURL());
        const QUrl url(base + QStringLiteral("/api/v1/chat/completions"), QUrl::StrictMode);
        if (!url.isValid() || url.isRelative())
            qFatal("The chat-completion endpoint of the build settings is not a URL.");
        return url;
    }();
    return endpoint;
}

QNetworkRequest OpenRouterClient::makeRequest(const QString &apiKey) const
{
    QNetworkRequest request(m_endpoint);
    request.setRawHeader("Authorization", "Bearer " + apiKey.toUtf8());
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("HTTP-Referer", BuildSettings::chatReferer().toUtf8());
    request.setRawHeader("X-Title", BuildSettings::chatTitle().toUtf8());
    return request;
}

QCoro::Task<QString> OpenRouterClient::complete(QList<OpenRouterMessage> messages, QString model, QString apiKey,
    std::optional<QStringList> providerOnly, CancellationToken token) const
{
    const OpenRouterClient self = *this;
    const QNetworkRequest request = self.makeRequest(apiKey);
    const QByteArray body = requestBody(messages, model, providerOnly);
    Log::info(completeLabel, QStringLiteral("OpenRouter request"), category,
        { { QStringLiteral("method"), QStringLiteral("POST") }, { QStringLiteral("url"), self.m_endpoint.toString() },
            { QStringLiteral("body"), LogValue::secret(bodyPreview(body)) } });

    for (int attempt = 1;; ++attempt) {
        token.throwIfCancelled();
        const Duration started = self.m_clock->monotonicNow();
        const Answer answer = co_await self.transfer(request, body, token);
        const QString duration = seconds(self.m_clock->monotonicNow() - started, 3);
        const QString attemptText = QString::number(attempt);

        if (answer.failure) {
            Log::error(completeLabel, QStringLiteral("OpenRouter request failed"), category,
                { { QStringLiteral("attempt"), attemptText }, { QStringLiteral("duration_s"), duration },
                    { QStringLiteral("error"), answer.failure->localizedDescription } });
            throw OpenRouterClientError::transferFailed(*answer.failure);
        }
        if (!answer.status) {
            Log::error(completeLabel, QStringLiteral("OpenRouter response was not HTTP"), category,
                { { QStringLiteral("attempt"), attemptText }, { QStringLiteral("duration_s"), duration } });
            throw OpenRouterClientError::invalidResponse();
        }
        const int status = *answer.status;
        const QString statusText = QString::number(status);
        Log::info(completeLabel, QStringLiteral("OpenRouter response"), category,
            { { QStringLiteral("attempt"), attemptText }, { QStringLiteral("status"), statusText },
                { QStringLiteral("duration_s"), duration },
                { QStringLiteral("body"), LogValue::secret(bodyPreview(answer.body)) } });
        if (status == 200)
            co_return completionText(answer.body);

        OpenRouterHTTPErrorInfo info = errorInfo(answer.body, answer.retryAfter);
        const bool transient = status == 429 || status == 502 || status == 503 || status == 504;
        const std::optional<double> delay = transient && attempt < maxAttempts
            ? retryDelay(answer.retryAfter, attempt, self.m_clock->now())
            : std::nullopt;
        if (!delay)
            throw OpenRouterClientError::httpStatus(status, std::move(info));
        Log::info(completeLabel, QStringLiteral("OpenRouter retrying after transient status"), category,
            { { QStringLiteral("status"), statusText }, { QStringLiteral("attempt"), attemptText },
                { QStringLiteral("retry_delay_s"), QString::number(*delay, 'f', 2) } });
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(*delay));
        co_await self.m_clock->sleepOrThrow(wait, token);
    }
}

QCoro::Task<OpenRouterClient::Answer> OpenRouterClient::transfer(
    QNetworkRequest request, QByteArray body, CancellationToken token) const
{
    const QPointer<QNetworkAccessManager> session = m_session;
    Clock *const clock = m_clock;
    const Limits limits = m_limits;
    if (!session)
        co_return Answer { PlatformError::url(PlatformError::Unknown), std::nullopt, std::nullopt, {} };

    HttpExchange exchange(*session, HttpRequest { request, "POST", body });
    exchange.cancelOn(token);
    // The request's own 60 s never binds when the idle limit is shorter.
    exchange.setIdleLimit(*clock, std::min(limits.idle, std::chrono::milliseconds(60'000)));
    // The whole transfer is bounded too, however steadily the data trickle in.
    exchange.setDeadline(*clock, limits.total);
    exchange.setBodyLimit(maxAnswerBytes);
    co_await exchange.finished();

    if (exchange.wasCancelled() || token.isCancelled())
        throw CancellationError();
    if (std::optional<PlatformError> failure = exchange.failure())
        co_return Answer { std::move(failure), std::nullopt, std::nullopt, {} };
    Answer answer;
    answer.status = exchange.status();
    if (const std::optional<QByteArray> retryAfter = exchange.header("Retry-After"))
        answer.retryAfter = QString::fromLatin1(*retryAfter);
    answer.body = exchange.read();
    co_return answer;
}

QByteArray OpenRouterClient::requestBody(
    const QList<OpenRouterMessage> &messages, const QString &model, const std::optional<QStringList> &providerOnly)
{
    QJsonArray messageArray;
    for (const OpenRouterMessage &message : messages)
        messageArray.append(QJsonObject { { QStringLiteral("role"), OpenRouterMessage::roleName(message.role) },
            { QStringLiteral("content"), message.content } });
    QJsonObject body {
        { QStringLiteral("model"), model },
        { QStringLiteral("messages"), messageArray },
        { QStringLiteral("temperature"), 0 },
        { QStringLiteral("reasoning"), QJsonObject { { QStringLiteral("effort"), QStringLiteral("minimal") } } },
    };
    if (providerOnly)
        body.insert(QStringLiteral("provider"),
            QJsonObject { { QStringLiteral("only"), QJsonArray::fromStringList(*providerOnly) } });
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

std::optional<double> OpenRouterClient::retryDelay(
    const std::optional<QString> &retryAfterHeader, int attempt, const QDateTime &now)
{
    const QString text = retryAfterHeader.value_or(QString()).trimmed();
    if (text.isEmpty())
        return backoffSeconds(attempt);
    const std::optional<double> interval = retryAfterInterval(text, now);
    if (!interval)
        return std::nullopt;
    if (std::isnan(*interval) || *interval <= 0)
        return backoffSeconds(attempt);
    if (*interval > maxRetryDelaySeconds)
        return std::nullopt;
    return interval;
}

std::optional<double> OpenRouterClient::retryAfterInterval(const QString &text, const QDateTime &now)
{
    if (const auto number = decimalNumber(text))
        return number;
    if (const auto date = httpDateMSecs(text))
        return (*date - double(now.toMSecsSinceEpoch())) / 1000.0;
    return std::nullopt;
}

OpenRouterHTTPErrorInfo OpenRouterClient::errorInfo(
    const QByteArray &body, const std::optional<QString> &retryAfterHeader)
{
    OpenRouterHTTPErrorInfo info;
    if (retryAfterHeader)
        info.retryAfter = trimmedText(*retryAfterHeader, 64);
    const QJsonValue error = QJsonDocument::fromJson(body).object().value(QStringLiteral("error"));
    const QJsonValue metadata = error.toObject().value(QStringLiteral("metadata"));
    if (!metadata.isObject())
        return info;
    const QJsonObject fields = metadata.toObject();
    info.errorType = metadataField(fields, QStringLiteral("error_type"));
    info.providerName = metadataField(fields, QStringLiteral("provider_name"));
    info.providerCode = metadataField(fields, QStringLiteral("provider_code"));
    return info;
}

namespace {

// A message's "content": a string, or the texts of an array of parts; anything else is empty.
QString contentText(const QJsonValue &content)
{
    if (content.isString())
        return content.toString();
    if (!content.isArray())
        return {};
    QString text;
    for (const QJsonValue &part : content.toArray()) {
        if (!part.isObject())
            return {};
        const QJsonValue partText = part.toObject().value(QStringLiteral("text"));
        if (partText.isString())
            text += partText.toString();
        else if (!partText.isNull() && !partText.isUndefined())
            return {};
    }
    return text;
}

} // namespace

QString OpenRouterClient::completionText(const QByteArray &body)
{
    QString text;
    try {
        const JSONReader response(JSONReader::parse(body));
        const QJsonArray choices = response.array(QStringLiteral("choices"));
        for (qsizetype i = 0; i < choices.size(); ++i) {
            const JSONReader choice(choices.at(i), response.keyPath(QStringLiteral("choices")));
            const JSONReader message = choice.object(QStringLiteral("message"));
            if (i == 0)
                text = contentText(message.json().value(QStringLiteral("content")));
        }
    } catch (const JSONDecodingError &) {
        throw OpenRouterClientError::invalidResponse();
    }
    if (text.isEmpty())
        throw OpenRouterClientError::emptyCompletion();
    return text;
}

QString OpenRouterClient::bodyPreview(const QByteArray &body)
{
    if (body.isEmpty())
        return QStringLiteral("<empty>");
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error == QJsonParseError::NoError && (document.isObject() || document.isArray()))
        return QString::fromUtf8(document.toJson(QJsonDocument::Indented));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return QLatin1Char('<') + QString::number(body.size()) + QStringLiteral(" bytes>");
    return text;
}

} // namespace lirwen
