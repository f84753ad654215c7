#include "backend/ConversationAPIClient.h"

#include "backend/BackendPayloads.h"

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

QCoro::Task<ConnectorLinkResult> ConversationAPIClient::createConnectorLink(ConnectorProvider provider,
                                                                          CancellationToken token) const
{
    const APIHTTPClient http = m_http;
    const QString accessToken = co_await requireAccessToken(m_tokenProvider);
    const QString path = QStringLiteral("/connectors/link");
    const QJsonObject body{{QStringLiteral("provider"), connectorProviderRawValue(provider)}};
    auto message = errorMemberOr(QStringLiteral("Failed to create connector link"));
    co_return co_await http.postJSON<ConnectorLinkResult>(path, body, accessToken, std::move(message), {},
                                                          std::move(token));
}

QCoro::Task<QList<ConnectorStatus>> ConversationAPIClient::fetchConnectorStatuses(CancellationToken token) const
{
    const APIHTTPClient http = m_http;
    const QString accessToken = co_await requireAccessToken(m_tokenProvider);
    const QString path = QStringLiteral("/connectors/status");
    APIRequest request = http.makeRequest(path, "GET");
    request.setBearer(accessToken);
    auto message = errorMemberOr(QStringLiteral("Failed to fetch connectors"));
    const ConnectorStatusResponse response =
        co_await http.send<ConnectorStatusResponse>(std::move(request), path, std::move(message), {}, std::move(token));
    co_return response.connectors;
}

} // namespace lirwen
