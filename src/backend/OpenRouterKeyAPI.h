#pragma once

#include "backend/APIHTTPClient.h"

#include <QCoroTask>

namespace lirwen {

// The backend endpoint that hands a signed-in user the inference key of the chat service.
class OpenRouterKeyAPI {
public:
    explicit OpenRouterKeyAPI(APIHTTPClient http)
        : m_http(std::move(http))
    {
    }

    const APIHTTPClient &http() const { return m_http; }

    // POST "/openrouter/keys" with the bearer token and no body; the key trimmed of white
    // space. A key that is empty once trimmed is invalidResponse.
    QCoro::Task<QString> fetchInferenceKey(QString accessToken, CancellationToken token = {}) const;

private:
    APIHTTPClient m_http;
};

} // namespace lirwen
