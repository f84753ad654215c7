#include "support/FakeAuthService.h"

#include "platform/Clock.h"
#include "support/FakeBackend.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <cmath>

namespace lirwen::test {

namespace {
const QStringList endpoints { QStringLiteral("token"), QStringLiteral("signup"), QStringLiteral("user"),
    QStringLiteral("logout"), QStringLiteral("recover"), QStringLiteral("resend") };

QString challengeOf(const QString &verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
} // namespace

FakeAuthService::FakeAuthService(Clock &clock, FakeBackend *backend)
    : m_clock(clock)
    , m_ownBackend(backend ? nullptr : std::make_unique<FakeBackend>())
    , m_backend(backend ? backend : m_ownBackend.get())
{
    for (const QString &endpoint : endpoints)
        m_backend->setHandler(
            pathOf(endpoint), [this, endpoint](const RecordedRequest &request, QHttpServerResponder &&responder) {
                handle(endpoint, request, std::move(responder));
            });
}

QString FakeAuthService::pathOf(const QString &endpoint)
{
    if (endpoint == QLatin1String("check-user") || endpoint == QLatin1String("delete-account"))
        return QStringLiteral("/auth/") + endpoint;
    return QStringLiteral("/auth/v1/") + endpoint;
}

void FakeAuthService::serveBackendAccountEndpoints()
{
    serveBackendAccountEndpoints(*m_backend);
}

void FakeAuthService::serveBackendAccountEndpoints(FakeBackend &backend)
{
    for (const QString &endpoint : { QStringLiteral("check-user"), QStringLiteral("delete-account") })
        backend.setHandler(
            pathOf(endpoint), [this, endpoint](const RecordedRequest &request, QHttpServerResponder &&responder) {
                handle(endpoint, request, std::move(responder));
            });
}

FakeAuthService::~FakeAuthService()
{
    // Parked replies must not be written once their sockets are gone.
    m_parked.clear();
}

QUrl FakeAuthService::url() const
{
    return QUrl(m_backend->baseURL());
}

QList<RecordedRequest> FakeAuthService::requests(const QString &endpoint) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : m_requests)
        if (r.path == pathOf(endpoint))
            out.append(r);
    return out;
}

void FakeAuthService::handle(const QString &endpoint, const RecordedRequest &http, QHttpServerResponder &&responder)
{
    Request request { http.method, endpoint, http.query, http.json(), http.header("apikey").value_or(QByteArray()),
        http.header("Authorization").value_or(QByteArray()) };
    m_requests.append(http);

    if (m_dropping.contains(endpoint)) {
        responder.socket()->abort();
        return;
    }
    auto &scripts = m_scripts[endpoint];
    if (!scripts.isEmpty()) {
        Script script = scripts.first();
        if (--scripts.first().remaining <= 0)
            scripts.removeFirst();
        switch (script.action) {
        case Script::Action::Fail:
            write(responder, { script.status, script.body });
            return;
        case Script::Action::Raw:
            responder.write(script.rawBody, "application/json", QHttpServerResponder::StatusCode(script.status));
            return;
        case Script::Action::Stall: {
            auto parked = std::make_shared<QHttpServerResponder>(std::move(responder));
            m_parked.append({ parked, parked->socket(), request });
            return;
        }
        }
    }
    write(responder, answer(request));
}

void FakeAuthService::releaseStalled()
{
    const QList<Parked> parked = std::exchange(m_parked, {});
    for (const Parked &p : parked)
        if (p.socket)
            write(*p.responder, answer(p.request));
}

int FakeAuthService::stalledCount() const
{
    return int(m_parked.size());
}

void FakeAuthService::write(QHttpServerResponder &responder, const Reply &reply)
{
    const auto status = QHttpServerResponder::StatusCode(reply.status);
    if (reply.empty)
        responder.write(status);
    else
        responder.write(QJsonDocument(reply.body), status);
}

FakeAuthService::Reply FakeAuthService::error(int status, const QString &code, const QString &message)
{
    return { status,
        { { QStringLiteral("code"), status }, { QStringLiteral("error_code"), code },
            { QStringLiteral("msg"), message } } };
}

FakeAuthService::Reply FakeAuthService::answer(const Request &request)
{
    // The backend's endpoints take no service key.
    if (request.endpoint == QLatin1String("check-user") && request.method == "POST")
        return checkUser(request);
    if (request.endpoint == QLatin1String("delete-account") && request.method == "DELETE")
        return deleteAccount(request);
    if (request.apiKey != publishableKey)
        return { 401, { { QStringLiteral("message"), QStringLiteral("Invalid API key") } } };
    const QString &endpoint = request.endpoint;
    if (endpoint == QLatin1String("token") && request.method == "POST")
        return token(request);
    if (endpoint == QLatin1String("signup") && request.method == "POST")
        return signUp(request);
    if (endpoint == QLatin1String("user"))
        return updateUser(request);
    if (endpoint == QLatin1String("logout") && request.method == "POST")
        return logout(request);
    if ((endpoint == QLatin1String("recover") || endpoint == QLatin1String("resend")) && request.method == "POST")
        return { 200, {} };
    return error(405, QStringLiteral("method_not_allowed"), QStringLiteral("Method not allowed"));
}

double FakeAuthService::nowSeconds() const
{
    const QDateTime now = m_clock.now();
    return double(now.toMSecsSinceEpoch()) / 1000.0;
}

QUuid FakeAuthService::addUser(
    const QString &email, const QString &password, QJsonObject userMetadata, const QString &provider)
{
    User user { QUuid::createUuid(), email, password, false, true, std::move(userMetadata),
        { { QStringLiteral("provider"), provider } }, m_clock.now() };
    m_users.insert(user.id, user);
    return user.id;
}

void FakeAuthService::setConfirmed(const QUuid &id, bool confirmed)
{
    if (m_users.contains(id))
        m_users[id].confirmed = confirmed;
}

void FakeAuthService::setCreatedAt(const QUuid &id, QDateTime createdAt)
{
    if (m_users.contains(id))
        m_users[id].createdAt = std::move(createdAt);
}

std::optional<FakeAuthService::User> FakeAuthService::user(const QUuid &id) const
{
    const auto it = m_users.constFind(id);
    if (it == m_users.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<FakeAuthService::User> FakeAuthService::userByEmail(const QString &email) const
{
    // Addresses are told apart without regard to letter case, as the service does.
    for (const User &u : m_users)
        if (!u.email.isEmpty() && u.email.compare(email, Qt::CaseInsensitive) == 0)
            return u;
    return std::nullopt;
}

QString FakeAuthService::approveAuthorization(const QUuid &userId, const QString &codeChallenge)
{
    const QString code = QStringLiteral("code-%1").arg(++m_counter);
    m_codes.insert(code, { userId, codeChallenge });
    return code;
}

void FakeAuthService::revokeAllSessions()
{
    for (Session &s : m_sessions)
        s.alive = false;
}

void FakeAuthService::expireAccessTokens()
{
    for (AccessToken &t : m_accessTokens)
        t.expired = true;
}

int FakeAuthService::liveSessionCount() const
{
    int count = 0;
    for (const Session &s : m_sessions)
        count += s.alive ? 1 : 0;
    return count;
}

void FakeAuthService::failNext(const QString &endpoint, int status, QJsonObject body, int times)
{
    m_scripts[endpoint].append({ Script::Action::Fail, status, std::move(body), times });
}

void FakeAuthService::answerNextRaw(const QString &endpoint, int status, QByteArray body, int times)
{
    m_scripts[endpoint].append({ Script::Action::Raw, status, {}, times, std::move(body) });
}

void FakeAuthService::setDropping(const QString &endpoint, bool dropping)
{
    if (dropping)
        m_dropping.insert(endpoint);
    else
        m_dropping.remove(endpoint);
}

void FakeAuthService::stallNext(const QString &endpoint, int times)
{
    m_scripts[endpoint].append({ Script::Action::Stall, 0, {}, times });
}

QJsonObject FakeAuthService::userJson(const User &user) const
{
    QJsonObject json {
        { QStringLiteral("id"), user.id.toString(QUuid::WithoutBraces) },
        { QStringLiteral("aud"), QStringLiteral("authenticated") },
        { QStringLiteral("role"), QStringLiteral("authenticated") },
        { QStringLiteral("email"), user.email },
        { QStringLiteral("is_anonymous"), user.isAnonymous },
        { QStringLiteral("user_metadata"), user.userMetadata },
        { QStringLiteral("app_metadata"), user.appMetadata },
    };
    if (user.createdAt.isValid())
        json.insert(QStringLiteral("created_at"), user.createdAt.toUTC().toString(Qt::ISODateWithMs));
    return json;
}

FakeAuthService::Reply FakeAuthService::sessionReply(const QUuid &userId, std::optional<QString> sessionId)
{
    if (!sessionId) {
        sessionId = QStringLiteral("session-%1").arg(++m_counter);
        m_sessions.insert(*sessionId, { *sessionId, userId, {}, true });
    }
    Session &session = m_sessions[*sessionId];
    session.refreshToken = QStringLiteral("refresh-%1").arg(++m_counter);
    m_refreshTokens.insert(session.refreshToken, *sessionId);
    const QString accessToken = QStringLiteral("access-%1").arg(++m_counter);
    const double expiresAt = std::floor(nowSeconds()) + m_tokenLifetime;
    m_accessTokens.insert(accessToken, { *sessionId, expiresAt, false });
    return { 200,
        { { QStringLiteral("access_token"), accessToken }, { QStringLiteral("token_type"), QStringLiteral("bearer") },
            { QStringLiteral("expires_in"), m_tokenLifetime }, { QStringLiteral("expires_at"), expiresAt },
            { QStringLiteral("refresh_token"), session.refreshToken },
            { QStringLiteral("user"), userJson(m_users.value(userId)) } } };
}

FakeAuthService::Reply FakeAuthService::token(const Request &request)
{
    const QString grant = request.query.queryItemValue(QStringLiteral("grant_type"), QUrl::FullyDecoded);
    if (grant == QLatin1String("password")) {
        const auto u = userByEmail(request.body.value(QStringLiteral("email")).toString());
        if (!u || u->password != request.body.value(QStringLiteral("password")).toString())
            return error(400, QStringLiteral("invalid_credentials"), QStringLiteral("Invalid login credentials"));
        if (!u->confirmed)
            return error(400, QStringLiteral("email_not_confirmed"), QStringLiteral("Email not confirmed"));
        return sessionReply(u->id);
    }
    if (grant == QLatin1String("refresh_token")) {
        const QString refreshToken = request.body.value(QStringLiteral("refresh_token")).toString();
        const auto it = m_refreshTokens.constFind(refreshToken);
        if (it == m_refreshTokens.constEnd() || !m_sessions.value(*it).alive)
            return { 400,
                { { QStringLiteral("error"), QStringLiteral("invalid_grant") },
                    { QStringLiteral("error_description"),
                        QStringLiteral("Invalid Refresh Token: Refresh Token Not Found") } } };
        Session &session = m_sessions[*it];
        if (session.refreshToken != refreshToken)
            return error(400, QStringLiteral("refresh_token_already_used"),
                QStringLiteral("Invalid Refresh Token: Already Used"));
        return sessionReply(session.userId, session.id);
    }
    if (grant == QLatin1String("pkce")) {
        const QString code = request.body.value(QStringLiteral("auth_code")).toString();
        const QString verifier = request.body.value(QStringLiteral("code_verifier")).toString();
        const auto it = m_codes.constFind(code);
        if (it == m_codes.constEnd() || challengeOf(verifier) != it->second)
            return error(400, QStringLiteral("bad_code_verifier"),
                QStringLiteral("code challenge does not match previously saved code verifier"));
        const QUuid userId = it->first;
        m_codes.remove(code);
        return sessionReply(userId);
    }
    return error(400, QStringLiteral("unsupported_grant_type"), QStringLiteral("Unsupported grant type"));
}

FakeAuthService::Reply FakeAuthService::signUp(const Request &request)
{
    const QString email = request.body.value(QStringLiteral("email")).toString();
    const QJsonObject data = request.body.value(QStringLiteral("data")).toObject();
    if (email.isEmpty()) {
        User guest { QUuid::createUuid(), {}, {}, true, true, data,
            { { QStringLiteral("provider"), QStringLiteral("anonymous") } }, m_clock.now() };
        m_users.insert(guest.id, guest);
        return sessionReply(guest.id);
    }
    if (userByEmail(email))
        return error(422, QStringLiteral("user_already_exists"), QStringLiteral("User already registered"));
    const QUuid id = addUser(email, request.body.value(QStringLiteral("password")).toString(), data);
    if (m_requiresConfirmation) {
        m_users[id].confirmed = false;
        return { 200, userJson(m_users.value(id)) };
    }
    return sessionReply(id);
}

std::optional<FakeAuthService::AccessToken> FakeAuthService::bearer(const Request &request) const
{
    if (!request.authorization.startsWith("Bearer "))
        return std::nullopt;
    const auto it = m_accessTokens.constFind(QString::fromUtf8(request.authorization.mid(7)));
    if (it == m_accessTokens.constEnd() || it->expired || it->expiresAt <= nowSeconds()
        || !m_sessions.value(it->sessionId).alive)
        return std::nullopt;
    return *it;
}

FakeAuthService::Reply FakeAuthService::updateUser(const Request &request)
{
    const auto token = bearer(request);
    if (!token)
        return error(401, QStringLiteral("bad_jwt"), QStringLiteral("invalid JWT: token is expired"));
    User &u = m_users[m_sessions.value(token->sessionId).userId];
    if (request.method == "PUT") {
        // The service merges the given members into the stored metadata.
        const QJsonObject data = request.body.value(QStringLiteral("data")).toObject();
        for (auto it = data.constBegin(); it != data.constEnd(); ++it)
            u.userMetadata.insert(it.key(), it.value());
    }
    return { 200, userJson(u) };
}

FakeAuthService::Reply FakeAuthService::logout(const Request &request)
{
    const auto token = bearer(request);
    if (!token)
        return error(401, QStringLiteral("bad_jwt"), QStringLiteral("invalid JWT: token is expired"));
    const QString scope = request.query.queryItemValue(QStringLiteral("scope"));
    const QUuid userId = m_sessions.value(token->sessionId).userId;
    for (Session &s : m_sessions) {
        const bool mine = s.id == token->sessionId;
        if ((scope == QLatin1String("global") && s.userId == userId)
            || (scope == QLatin1String("others") && s.userId == userId && !mine)
            || ((scope.isEmpty() || scope == QLatin1String("local")) && mine))
            s.alive = false;
    }
    return { 204, {}, true };
}

FakeAuthService::Reply FakeAuthService::checkUser(const Request &request)
{
    const auto u = userByEmail(request.body.value(QStringLiteral("email")).toString());
    if (!u)
        return { 200, { { QStringLiteral("exists"), false } } };
    return { 200,
        { { QStringLiteral("exists"), true },
            { QStringLiteral("provider"), u->appMetadata.value(QStringLiteral("provider")) },
            { QStringLiteral("verified"), u->confirmed } } };
}

FakeAuthService::Reply FakeAuthService::deleteAccount(const Request &request)
{
    const auto token = bearer(request);
    if (!token)
        return { 401, { { QStringLiteral("error"), QStringLiteral("Invalid token") } } };
    const QUuid userId = m_sessions.value(token->sessionId).userId;
    m_users.remove(userId);
    for (Session &s : m_sessions)
        if (s.userId == userId)
            s.alive = false;
    return { 200, { { QStringLiteral("success"), true } } };
}

} // namespace lirwen::test
