#include "account/HostedAuthClient.h"

#include "account/Pkce.h"
#include "platform/Clock.h"
#include "platform/HttpExchange.h"
#include "platform/JSONReader.h"
#include "platform/Keychain.h"
#include "platform/Log.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace lirwen {

// Not QStringLiteral: g++ 12 rejects its static array inside co_await expressions.
using namespace Qt::StringLiterals;

namespace {

const QString &category = LogCategory::auth;
const QByteArray httpPost = "POST"_ba;
const QByteArray httpPut = "PUT"_ba;

HostedAuthClientError clientGone()
{
    return HostedAuthClientError(HostedAuthClientError::Kind::Network, PlatformError::url(PlatformError::Cancelled));
}

// The service answers refusals in two shapes: {"error_code","msg"} and OAuth's {"error","error_description"}.
HostedAuthClientError refusal(int status, const QByteArray &body)
{
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    QString code = json.value(u"error_code"_s).toString();
    if (code.isEmpty())
        code = json.value(u"error"_s).toString();
    QString message;
    for (const char *key : { "msg", "error_description", "message" }) {
        message = json.value(QLatin1String(key)).toString();
        if (!message.isEmpty())
            break;
    }
    return HostedAuthClientError::api(status, code, message);
}

// A body that is not strict JSON (UTF-8 included) or not an object is a decoding error,
// never an empty object.
QJsonObject strictObject(const QByteArray &data)
{
    try {
        const QJsonValue value = JSONReader::parse(data);
        if (!value.isObject())
            throw JSONDecodingError(JSONDecodingError::Kind::TypeMismatch, {});
        return value.toObject();
    } catch (const JSONDecodingError &error) {
        throw HostedAuthClientError(HostedAuthClientError::Kind::InvalidResponse, error.platformError());
    }
}

// Every name and value percent-encoded on its own, so "&", "=" and "+" inside a value survive.
QString encodedQuery(const QList<QPair<QString, QString>> &items)
{
    QStringList parts;
    for (const auto &[name, value] : items)
        parts << QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    return parts.join(QLatin1Char('&'));
}

} // namespace

std::span<const RawValueEntry<HostedAuthClient::Provider>> RawValues<HostedAuthClient::Provider>::table()
{
    static constexpr RawValueEntry<HostedAuthClient::Provider> entries[] = {
        { HostedAuthClient::Provider::Apple, "apple" },
        { HostedAuthClient::Provider::Google, "google" },
    };
    return entries;
}

std::span<const RawValueEntry<HostedAuthClient::SignOutScope>> RawValues<HostedAuthClient::SignOutScope>::table()
{
    static constexpr RawValueEntry<HostedAuthClient::SignOutScope> entries[] = {
        { HostedAuthClient::SignOutScope::Local, "local" },
        { HostedAuthClient::SignOutScope::Global, "global" },
        { HostedAuthClient::SignOutScope::Others, "others" },
    };
    return entries;
}

HostedAuthClient::HostedAuthClient(Options options, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_clock(clock)
    , m_network(m_options.network)
{
    if (!m_network) {
        m_ownNetwork = std::make_unique<QNetworkAccessManager>();
        m_network = m_ownNetwork.get();
    }
    loadStoredSession();
}

HostedAuthClient::~HostedAuthClient()
{
    for (const auto &stream : std::as_const(m_streams))
        if (stream)
            stream->close();
}

QString HostedAuthClient::storageService() const
{
    return m_options.storageService.isEmpty() ? defaultStorageService : m_options.storageService;
}

QDateTime HostedAuthClient::now() const
{
    return m_clock.now();
}

std::unique_ptr<AuthStateChangeStream> HostedAuthClient::stateChanges()
{
    auto stream = std::make_unique<AuthStateChangeStream>();
    m_streams.removeAll(nullptr);
    m_streams.append(stream.get());
    if (m_loaded)
        stream->push({ AuthChangeEvent::InitialSession, m_session });
    return stream;
}

void HostedAuthClient::announce(const AuthStateChange &change)
{
    m_streams.removeAll(nullptr);
    for (const auto &stream : std::as_const(m_streams))
        stream->push(change);
}

QCoro::Task<KeychainResult> HostedAuthClient::readStoredItem(QString account)
{
    QPointer<HostedAuthClient> self(this);
    KeychainResult result;
    for (int attempt = 1;; ++attempt) {
        result = co_await m_options.keychain->read(storageService(), account);
        // A keyring that is slow to answer is still there: no answer is not "nothing stored".
        if (!self || !result.timedOut || attempt == storedItemReadAttempts)
            break;
        Log::notice("loadStoredSession()", u"Keychain did not answer in time; asking again"_s, category,
            { { u"attempt"_s, QString::number(attempt + 1) } });
    }
    co_return result;
}

QCoro::Task<void> HostedAuthClient::loadStoredSession()
{
    QPointer<HostedAuthClient> self(this);
    std::optional<AuthSession> stored;
    if (m_options.keychain) {
        const KeychainResult result = co_await readStoredItem(m_options.storageKey);
        if (!self)
            co_return;
        if (result.ok()) {
            m_keychainHoldsSession = true;
            try {
                stored = AuthSession::fromJson(strictObject(result.data), now());
            } catch (const HostedAuthClientError &) {
                stored.reset();
            }
            if (!stored)
                Log::error("loadStoredSession()", u"Stored session could not be read; starting signed out"_s, category);
        } else if (result.status == KeychainResult::Status::Failed) {
            Log::notice("loadStoredSession()", u"Keychain unavailable; no stored session"_s, category,
                { { u"error"_s, result.errorMessage } });
        }
        const KeychainResult verifier = co_await readStoredItem(codeVerifierKey());
        if (!self)
            co_return;
        if (verifier.ok() && !m_codeVerifier)
            m_codeVerifier = QString::fromUtf8(verifier.data);
    }
    m_session = std::move(stored);
    m_loaded = true;
    announce({ AuthChangeEvent::InitialSession, m_session });
    emit storedSessionLoaded();
}

QCoro::Task<void> HostedAuthClient::ensureLoaded()
{
    QPointer<HostedAuthClient> self(this);
    while (!m_loaded) {
        co_await qCoro(this, &HostedAuthClient::storedSessionLoaded);
        if (!self)
            throw clientGone();
    }
}

QUrl HostedAuthClient::endpointURL(const QString &endpoint, const QueryItems &query) const
{
    QUrl url = m_options.serviceURL;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + u"auth/v1/"_s + endpoint);
    if (!query.isEmpty())
        url.setQuery(encodedQuery(query), QUrl::StrictMode);
    return url;
}

QCoro::Task<QJsonObject> HostedAuthClient::send(
    QByteArray method, QString endpoint, QueryItems query, QJsonObject body, std::optional<QString> bearer)
{
    QPointer<HostedAuthClient> self(this);
    const QUrl url = endpointURL(endpoint, query);

    QNetworkRequest request(url);
    request.setRawHeader("apikey", m_options.publishableKey.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (bearer)
        request.setRawHeader("Authorization", "Bearer " + bearer->toUtf8());
    HttpRequest exchangeRequest { request, method, std::nullopt };
    if (method != "GET")
        exchangeRequest.body = QJsonDocument(body).toJson(QJsonDocument::Compact);

    HttpExchange exchange(*m_network, exchangeRequest);
    exchange.setIdleLimit(m_clock, std::chrono::milliseconds(m_options.requestTimeoutMs));
    co_await exchange.finished();
    if (!self)
        throw clientGone();

    const std::optional<int> status = exchange.status();
    if (!status) {
        // No HTTP answer at all.
        throw HostedAuthClientError(HostedAuthClientError::Kind::Network,
            exchange.failure().value_or(PlatformError::url(PlatformError::BadServerResponse)));
    }
    const QByteArray data = exchange.read();
    if (*status >= 400)
        throw refusal(*status, data);
    if (const std::optional<PlatformError> failure = exchange.failure())
        throw HostedAuthClientError(HostedAuthClientError::Kind::Network, *failure);
    // Only "No Content" stands for nothing; every other answer must be a JSON object.
    if (*status == 204 && data.isEmpty())
        co_return QJsonObject();
    co_return strictObject(data);
}

AuthSession HostedAuthClient::sessionFrom(const QJsonObject &json) const
{
    auto session = AuthSession::fromJson(json, now());
    if (!session)
        throw HostedAuthClientError(HostedAuthClientError::Kind::InvalidResponse);
    return *session;
}

QCoro::Task<void> HostedAuthClient::applySession(std::optional<AuthSession> session, AuthChangeEvent event)
{
    m_session = std::move(session);
    ++m_generation;
    announce({ event, m_session });
    co_await persist();
}

QCoro::Task<void> HostedAuthClient::persist()
{
    QPointer<HostedAuthClient> self(this);
    m_persistAgain = true;
    if (m_persisting) {
        // The running writer picks up this change; wait until it has written it.
        co_await qCoro(this, &HostedAuthClient::persisted);
        co_return;
    }
    if (!m_options.keychain)
        co_return;
    m_persisting = true;
    while (m_persistAgain) {
        m_persistAgain = false;
        const std::optional<AuthSession> snapshot = m_session;
        KeychainResult result;
        if (snapshot) {
            result = co_await m_options.keychain->write(storageService(), m_options.storageKey,
                QJsonDocument(snapshot->toJson()).toJson(QJsonDocument::Compact));
        } else {
            result = co_await m_options.keychain->remove(storageService(), m_options.storageKey);
        }
        if (!self)
            co_return;
        if (result.status != KeychainResult::Status::Failed)
            m_keychainHoldsSession = snapshot.has_value();
        if (result.status == KeychainResult::Status::Failed)
            Log::notice(
                "persist()", u"Session not kept in the Keychain"_s, category, { { u"error"_s, result.errorMessage } });
    }
    m_persisting = false;
    emit persisted();
}

QCoro::Task<AuthSession> HostedAuthClient::refreshSession()
{
    co_await ensureLoaded();
    std::shared_ptr<OneShotSignal::Outcome<AuthSession>> flight = m_refresh;
    if (!flight) {
        flight = std::make_shared<OneShotSignal::Outcome<AuthSession>>();
        m_refresh = flight;
        runRefresh(flight);
    }
    AuthSession session = co_await OneShotSignal::Outcome<AuthSession>::wait(flight);
    co_return session;
}

// Runs detached; every outcome lands in the flight, which all joined callers read.
QCoro::Task<AuthSession> HostedAuthClient::runRefresh(std::shared_ptr<OneShotSignal::Outcome<AuthSession>> flight)
{
    QPointer<HostedAuthClient> self(this);
    const QueryItems query { { u"grant_type"_s, u"refresh_token"_s } };
    const QString endpoint = u"token"_s;
    try {
        if (!m_session)
            throw HostedAuthClientError(HostedAuthClientError::Kind::SessionMissing);
        const quint64 generation = m_generation;
        const QJsonObject body { { u"refresh_token"_s, m_session->refreshToken } };
        const QJsonObject json = co_await send(httpPost, endpoint, query, body);
        AuthSession session = sessionFrom(json);
        if (generation != m_generation) {
            // Signed out or signed in anew meanwhile: the renewed old session must not come back.
            if (!m_session)
                throw HostedAuthClientError(HostedAuthClientError::Kind::SessionMissing);
            session = *m_session;
        } else {
            co_await applySession(session, AuthChangeEvent::TokenRefreshed);
        }
        flight->resolve(session);
    } catch (...) {
        flight->fail(std::current_exception());
    }
    if (self && m_refresh == flight)
        m_refresh.reset();
    co_return AuthSession();
}

QCoro::Task<AuthSession> HostedAuthClient::signInAnonymously(QJsonObject userMetadata)
{
    co_await ensureLoaded();
    // Braced lists stay out of co_await expressions: g++ 12 rejects them there.
    const QJsonObject body { { u"data"_s, userMetadata } };
    const QJsonObject json = co_await send(httpPost, u"signup"_s, QueryItems(), body);
    const AuthSession session = sessionFrom(json);
    co_await applySession(session, AuthChangeEvent::SignedIn);
    co_return session;
}

QCoro::Task<AuthSession> HostedAuthClient::signInWithPassword(QString email, QString password)
{
    QPointer<HostedAuthClient> self(this);
    co_await ensureLoaded();
    const QueryItems query { { u"grant_type"_s, u"password"_s } };
    const QJsonObject body { { u"email"_s, email }, { u"password"_s, password } };
    const QJsonObject json = co_await send(httpPost, u"token"_s, query, body);
    const AuthSession session = sessionFrom(json);
    // A browser sign-in or a sign-up left unfinished ends here: its link no longer applies.
    co_await endCodeFlow();
    if (!self)
        throw clientGone();
    co_await applySession(session, AuthChangeEvent::SignedIn);
    co_return session;
}

QCoro::Task<QString> HostedAuthClient::startCodeFlow()
{
    QPointer<HostedAuthClient> self(this);
    const QString verifier = Pkce::generateVerifier();
    m_codeVerifier = verifier;
    // Kept in the Keychain too, so a callback after a restart can still be exchanged.
    if (m_options.keychain) {
        co_await m_options.keychain->write(storageService(), codeVerifierKey(), verifier.toUtf8());
        if (!self)
            throw clientGone();
    }
    co_return Pkce::challenge(verifier);
}

QCoro::Task<void> HostedAuthClient::endCodeFlow()
{
    if (!m_codeVerifier)
        co_return;
    QPointer<HostedAuthClient> self(this);
    // Gone from memory before anything can suspend: a callback arriving now finds no flow.
    m_codeVerifier.reset();
    if (!m_options.keychain)
        co_return;
    const KeychainResult removed = co_await m_options.keychain->remove(storageService(), codeVerifierKey());
    if (self && removed.status == KeychainResult::Status::Failed)
        Log::notice("endCodeFlow()", u"Code verifier left in the Keychain"_s, category,
            { { u"error"_s, removed.errorMessage } });
}

QCoro::Task<HostedAuthClient::SignUpResult> HostedAuthClient::signUp(
    QString email, QString password, QJsonObject userMetadata, QUrl redirectTo)
{
    QPointer<HostedAuthClient> self(this);
    co_await ensureLoaded();
    const QString challenge = co_await startCodeFlow();
    QueryItems query;
    if (redirectTo.isValid() && !redirectTo.isEmpty())
        query.append({ u"redirect_to"_s, redirectTo.toString() });
    const QJsonObject body { { u"email"_s, email }, { u"password"_s, password }, { u"data"_s, userMetadata },
        { u"code_challenge"_s, challenge }, { u"code_challenge_method"_s, Pkce::method() } };
    const QJsonObject json = co_await send(httpPost, u"signup"_s, query, body);
    SignUpResult result;
    if (json.contains(u"access_token"_s)) {
        result.session = sessionFrom(json);
        result.user = result.session->user;
        // No confirmation mail comes: nothing is left to exchange the verifier for.
        co_await endCodeFlow();
        if (!self)
            throw clientGone();
        co_await applySession(result.session, AuthChangeEvent::SignedIn);
        co_return result;
    }
    // A confirmation mail was sent, whose link brings the code: the verifier stays for it.
    // The answer is the user record alone.
    const auto user = AuthUser::fromJson(json.contains(u"user"_s) ? json.value(u"user"_s).toObject() : json);
    if (!user)
        throw HostedAuthClientError(HostedAuthClientError::Kind::InvalidResponse);
    result.user = *user;
    co_return result;
}

QCoro::Task<QUrl> HostedAuthClient::signInURL(Provider provider, QUrl redirectTo, QueryItems queryParams)
{
    co_await ensureLoaded();
    const QString challenge = co_await startCodeFlow();
    QueryItems query { { u"provider"_s, rawValue(provider) } };
    if (redirectTo.isValid() && !redirectTo.isEmpty())
        query.append({ u"redirect_to"_s, redirectTo.toString() });
    query.append({ u"code_challenge"_s, challenge });
    query.append({ u"code_challenge_method"_s, Pkce::method() });
    query.append(queryParams);
    co_return endpointURL(u"authorize"_s, query);
}

QCoro::Task<AuthSession> HostedAuthClient::exchangeCodeForSession(QString authCode)
{
    QPointer<HostedAuthClient> self(this);
    co_await ensureLoaded();
    if (!m_codeVerifier)
        throw HostedAuthClientError(HostedAuthClientError::Kind::MissingCodeVerifier);
    const QueryItems query { { u"grant_type"_s, u"pkce"_s } };
    const QJsonObject body { { u"auth_code"_s, authCode }, { u"code_verifier"_s, *m_codeVerifier } };
    const QJsonObject json = co_await send(httpPost, u"token"_s, query, body);
    const AuthSession session = sessionFrom(json);
    co_await endCodeFlow();
    if (!self)
        throw clientGone();
    co_await applySession(session, AuthChangeEvent::SignedIn);
    co_return session;
}

QCoro::Task<void> HostedAuthClient::resetPasswordForEmail(QString email)
{
    co_await ensureLoaded();
    const QString challenge = co_await startCodeFlow();
    const QJsonObject body { { u"email"_s, email }, { u"code_challenge"_s, challenge },
        { u"code_challenge_method"_s, Pkce::method() } };
    co_await send(httpPost, u"recover"_s, QueryItems(), body);
}

QCoro::Task<void> HostedAuthClient::resendSignUpConfirmation(QString email)
{
    co_await ensureLoaded();
    const QJsonObject body { { u"email"_s, email }, { u"type"_s, u"signup"_s } };
    co_await send(httpPost, u"resend"_s, QueryItems(), body);
}

QCoro::Task<AuthUser> HostedAuthClient::updateUser(QJsonObject userMetadata)
{
    co_await ensureLoaded();
    if (!m_session)
        throw HostedAuthClientError(HostedAuthClientError::Kind::SessionMissing);
    const quint64 generation = m_generation;
    const QJsonObject body { { u"data"_s, userMetadata } };
    const QJsonObject json = co_await send(httpPut, u"user"_s, QueryItems(), body, m_session->accessToken);
    const auto user = AuthUser::fromJson(json);
    if (!user)
        throw HostedAuthClientError(HostedAuthClientError::Kind::InvalidResponse);
    // Only the session the update was made for takes the new record.
    if (generation == m_generation && m_session && m_session->user.id == user->id) {
        AuthSession updated = *m_session;
        updated.user = *user;
        co_await applySession(updated, AuthChangeEvent::UserUpdated);
    }
    co_return *user;
}

QCoro::Task<void> HostedAuthClient::signOut(SignOutScope scope)
{
    co_await ensureLoaded();
    const std::optional<AuthSession> ended = m_session;
    QPointer<HostedAuthClient> self(this);
    // A sign-in or sign-up this device had started ends with the sign-out.
    co_await endCodeFlow();
    if (!self)
        throw clientGone();
    if (!ended) {
        // Nothing to announce, but an item we could not read is not left behind either.
        co_await persist();
        if (m_keychainHoldsSession)
            throw HostedAuthClientError(HostedAuthClientError::Kind::SessionNotRemoved);
        co_return;
    }
    co_await applySession(std::nullopt, AuthChangeEvent::SignedOut);
    if (!self)
        throw clientGone();
    const bool sessionLeftInKeychain = m_keychainHoldsSession;
    try {
        const QueryItems query { { u"scope"_s, rawValue(scope) } };
        co_await send(httpPost, u"logout"_s, query, QJsonObject(), ended->accessToken);
    } catch (const HostedAuthClientError &error) {
        Log::notice("signOut(scope:)", u"Session revoke failed; signed out on this device"_s, category,
            { { u"error"_s, error.message() } });
    }
    // Revoked or not, a session left in the Keychain would come back at the next launch.
    if (sessionLeftInKeychain)
        throw HostedAuthClientError(HostedAuthClientError::Kind::SessionNotRemoved);
}

} // namespace lirwen
