#pragma once

#include "backend/AIModelMessage.h"
#include "backend/APIHTTPClient.h"
#include "backend/ConnectorPayloads.h"
#include "backend/ConversationEventStream.h"
#include "backend/WeakTokenProvider.h"

#include <QCoroTask>
#include <QUuid>
#include <memory>

namespace lirwen {

// The assistant's backend client: the conversation stream and the connector requests.
class ConversationAPIClient {
public:
    ConversationAPIClient(APIHTTPClient http, APIAccessTokenProviding *tokenProvider)
        : m_http(std::move(http))
        , m_tokenProvider(tokenProvider)
    {
    }

    const APIHTTPClient &http() const { return m_http; }

    // POST "/conversation/stream" with the conversation's identifier and its whole model history.
    // Fails before sending (no token: httpError 401 "Authentication required"; invalidURL;
    // networkError when the history cannot be encoded); later failures end the stream.
    QCoro::Task<std::unique_ptr<ConversationEventStream>> streamConversation(
        QUuid conversationId, QList<AIModelMessage> sdkMessages) const;

    // POST "/connectors/link": the address the user opens to link the provider.
    QCoro::Task<ConnectorLinkResult> createConnectorLink(
        ConnectorProvider provider, CancellationToken token = {}) const;
    // GET "/connectors/status": the links in the server's order.
    QCoro::Task<QList<ConnectorStatus>> fetchConnectorStatuses(CancellationToken token = {}) const;

private:
    // The bearer token, or httpError 401 "Authentication required" before anything is sent.
    static QCoro::Task<QString> requireAccessToken(WeakTokenProvider provider);

    APIHTTPClient m_http;
    WeakTokenProvider m_tokenProvider;
};

} // namespace lirwen
