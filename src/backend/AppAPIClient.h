#pragma once

#include "backend/APIHTTPClient.h"
#include "backend/BackendPayloads.h"

#include <QCoroTask>
#include <QList>

namespace lirwen {

// The application endpoints: the version policy, the user check and account deletion.
class AppAPIClient {
public:
    explicit AppAPIClient(APIHTTPClient http)
        : m_http(std::move(http))
    {
    }

    const APIHTTPClient &http() const { return m_http; }

    // GET "/app/version-policy", never with a token.
    QCoro::Task<AppVersionPolicy> fetchVersionPolicy(CancellationToken token = {}) const;
    // POST "/auth/check-user" {"email": ...}, never with a token.
    QCoro::Task<CheckUserResult> checkUser(QString email, CancellationToken token = {}) const;
    // DELETE "/auth/delete-account"; returns only when the backend confirmed the deletion.
    QCoro::Task<void> deleteAccount(QString accessToken, CancellationToken token = {}) const;

private:
    APIHTTPClient m_http;
};

} // namespace lirwen
