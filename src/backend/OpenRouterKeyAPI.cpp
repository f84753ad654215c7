#include "backend/OpenRouterKeyAPI.h"

#include "backend/OpenRouterInferenceKey.h"

namespace lirwen {

QCoro::Task<QString> OpenRouterKeyAPI::fetchInferenceKey(QString accessToken, CancellationToken token) const
{
    const APIHTTPClient http = m_http;
    const QString endpoint = QStringLiteral("/openrouter/keys");
    APIRequest request = http.makeRequest(endpoint, "POST");
    request.setBearer(accessToken);
    request.setJSONContentType();
    // A refusal may echo the key or the token back: its body stays out of crash reports.
    request.keepErrorBodyOutOfReports();
    const OpenRouterInferenceKey answer
        = co_await http.send<OpenRouterInferenceKey>(std::move(request), endpoint, {}, {}, std::move(token));
    const QString key = answer.key.trimmed();
    if (key.isEmpty())
        throw APIClientError::invalidResponse();
    co_return key;
}

} // namespace lirwen
