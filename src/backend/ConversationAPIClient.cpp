#include "backend/ConversationAPIClient.h"

#include "backend/BackendPayloads.h"
#include "platform/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>

namespace lirwen {

namespace {

APIHTTPClient::MessageRule errorMemberOr(QString fallback)
{
    return [fallback = std::move(fallback)](int, const QByteArray &body) {
        try {
            return DeleteAccountErrorResponse::fromJSON(JSONReader::parse(body)).error;
        } catch (const JSONDecodingError &) {
            return fallback;
        }
    };
}

} // namespace

QCoro::Task<QString> ConversationAPIClient::requireAccessToken(WeakTokenProvider provider)
{
    APIAccessTokenProviding *source = provider.get();
    if (!source)
        throw APIClientError::httpError(401, QStringLiteral("Authentication required"));
    const std::optional<QString> token = co_await source->getValidAccessToken();
    if (!token)
        throw APIClientError::httpError(401, QStringLiteral("Authentication required"));
    co_return *token;
}

QCoro::Task<std::unique_ptr<ConversationEventStream>> ConversationAPIClient::streamConversation(
    QUuid conversationId, QList<AIModelMessage> sdkMessages) const
{
    const APIHTTPClient http = m_http;
    const QString path = QStringLiteral("/conversation/stream");
    APIRequest request = http.makeRequest(path, "POST");
    const QString accessToken = co_await requireAccessToken(m_tokenProvider);

    QJsonArray messages;
    for (const AIModelMessage &message : std::as_const(sdkMessages)) {
        const auto json = message.toJson().toJson();
        if (!json) {
            const QString description
                = QStringLiteral("The data couldn\u2019t be written because it isn\u2019t in the correct format.");
            APIHTTPClient::reportFailure(PlatformError { QStringLiteral("EncodingError"), 0, description, {}, {} },
                path, QStringLiteral("encode_request"), QStringLiteral("encoding_failed"), std::nullopt, description);
            throw APIClientError::networkError(QStringLiteral("Failed to encode request: ") + description);
        }
        messages.append(*json);
    }
    const QJsonObject body { { QStringLiteral("conversationId"), UuidText::of(conversationId) },
        { QStringLiteral("messages"), messages } };

    request.setBearer(accessToken);
    request.setJSONContentType();
    request.setHeader("Accept", "text/event-stream");
    QNetworkAccessManager *session = http.session();
    if (!session)
        throw APIClientError::networkError(
            PlatformError::urlErrorDescription(PlatformError::Unknown), PlatformError::url(PlatformError::Unknown));
    // The idle limit bounds the wait for more data, not the length of the stream.
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    auto exchange = http.start(*session, request);
    co_return std::unique_ptr<ConversationEventStream>(new ConversationEventStream(std::move(exchange)));
}

QCoro::Task<ConnectorLinkResult> ConversationAPIClient::createConnectorLink(
    ConnectorProvider provider, CancellationToken token) const
{
    const APIHTTPClient http = m_http;
    const QString accessToken = co_await requireAccessToken(m_tokenProvider);
    const QString path = QStringLiteral("/connectors/link");
    const QJsonObject body { { QStringLiteral("provider"), rawValue(provider) } };
    auto message = errorMemberOr(QStringLiteral("Failed to create connector link"));
    co_return co_await http.postJSON<ConnectorLinkResult>(
        path, body, accessToken, std::move(message), {}, std::move(token));
}

QCoro::Task<QList<ConnectorStatus>> ConversationAPIClient::fetchConnectorStatuses(CancellationToken token) const
{
    const APIHTTPClient http = m_http;
    const QString accessToken = co_await requireAccessToken(m_tokenProvider);
    const QString path = QStringLiteral("/connectors/status");
    APIRequest request = http.makeRequest(path, "GET");
    request.setBearer(accessToken);
    auto message = errorMemberOr(QStringLiteral("Failed to fetch connectors"));
    const ConnectorStatusResponse response = co_await http.send<ConnectorStatusResponse>(
        std::move(request), path, std::move(message), {}, std::move(token));
    co_return response.connectors;
}

} // namespace lirwen
