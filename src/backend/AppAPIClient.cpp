#include "backend/AppAPIClient.h"

namespace lirwen {

QCoro::Task<AppVersionPolicy> AppAPIClient::fetchVersionPolicy(CancellationToken token) const
{
    // No QStringLiteral inside a co_await expression: g++ 12 cannot compile it.
    const APIHTTPClient http = m_http;
    const QString endpoint = QStringLiteral("/app/version-policy");
    APIRequest request = http.makeRequest(endpoint, "GET");
    co_return co_await http.send<AppVersionPolicy>(std::move(request), endpoint, {}, {}, std::move(token));
}

QCoro::Task<CheckUserResult> AppAPIClient::checkUser(QString email, CancellationToken token) const
{
    const APIHTTPClient http = m_http;
    const QString endpoint = QStringLiteral("/auth/check-user");
    const QJsonObject body { { QStringLiteral("email"), email } };
    co_return co_await http.postJSON<CheckUserResult>(endpoint, body, std::nullopt, {}, {}, std::move(token));
}

QCoro::Task<void> AppAPIClient::deleteAccount(QString accessToken, CancellationToken token) const
{
    const APIHTTPClient http = m_http;
    const QString endpoint = QStringLiteral("/auth/delete-account");
    APIRequest request = http.makeRequest(endpoint, "DELETE");
    request.setJSONContentType();
    request.setBearer(accessToken);
    const auto message = [](int status, const QByteArray &body) {
        if (status == 401)
            return QStringLiteral("Authentication required. Please sign in again.");
        try {
            return DeleteAccountErrorResponse::fromJSON(JSONReader::parse(body)).error;
        } catch (const JSONDecodingError &) {
            return QStringLiteral("Failed to delete account");
        }
    };
    const auto type
        = [](int status) { return status == 401 ? QStringLiteral("auth_required") : QStringLiteral("http_error"); };
    const DeleteAccountResult result
        = co_await http.send<DeleteAccountResult>(std::move(request), endpoint, message, type, std::move(token));
    if (result.success)
        co_return;
    // A 200 that says the deletion failed is still a failure.
    APIHTTPClient::reportFailure(std::nullopt, endpoint, QStringLiteral("decode_response"), QStringLiteral("api_error"),
        std::nullopt, result.message.value_or(QStringLiteral("Account deletion reported failure")));
    throw APIClientError::httpError(200, result.message.value_or(QStringLiteral("Account deletion failed")));
}

} // namespace lirwen
