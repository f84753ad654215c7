#include "backend/AppAPIClient.h"

#include "platform/UnicodeText.h"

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

namespace {

qint64 componentValue(QStringView piece)
{
    // A character counts as numeric by its first code point's Unicode numeric type.
    const QList<qsizetype> boundaries = UnicodeText::graphemeBoundaries(piece);
    qsizetype runEnd = 0;
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
        if (!UnicodeText::isNumber(piece.sliced(boundaries[i], boundaries[i + 1] - boundaries[i])))
            break;
        runEnd = boundaries[i + 1];
    }
    const QStringView run = piece.left(runEnd);
    if (run.isEmpty())
        return 0;
    for (QChar c : run)
        if (c < u'0' || c > u'9')
            return 0;
    bool ok = false;
    const qint64 value = run.toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

QList<qint64> versionComponents(const QString &version)
{
    constexpr qsizetype maxComponents = 8;
    const QList<QStringView> pieces = QStringView(version).split(u'.', Qt::KeepEmptyParts);
    QList<qint64> components;
    for (qsizetype i = 0; i < pieces.size() && i < maxComponents; ++i)
        components.append(componentValue(pieces[i]));
    return components;
}

bool isVersionLowerThan(const QString &version, const QString &other)
{
    const QList<qint64> a = versionComponents(version);
    const QList<qint64> b = versionComponents(other);
    const qsizetype positions = std::max<qsizetype>({ 3, a.size(), b.size() });
    for (qsizetype i = 0; i < positions; ++i) {
        const qint64 x = a.value(i, 0);
        const qint64 y = b.value(i, 0);
        if (x != y)
            return x < y;
    }
    return false;
}

} // namespace lirwen
