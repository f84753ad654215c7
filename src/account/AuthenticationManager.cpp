#include "account/AuthenticationManager.h"

#include "app/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Env.h"
#include "platform/Log.h"
#include "platform/SystemWakeMonitor.h"
#include "platform/UserDefaults.h"
#include "platform/UuidText.h"

#include <QPointer>
#include <cmath>

namespace lirwen {

namespace {

const QString category = QStringLiteral("auth");

QString describe(const PlatformError &error)
{
    return QStringLiteral("%1 (%2 %3)").arg(error.localizedDescription, error.domain).arg(error.code);
}

std::optional<QUrl> parseURL(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

// Background work holds the manager weakly and ends when its token is cancelled.
QCoro::Task<void> runAutoRefreshLoop(QPointer<AuthenticationManager> manager, Clock *clock, CancellationToken token)
{
    for (;;) {
        if (token.isCancelled() || !manager)
            co_return;
        try {
            co_await manager->autoRefreshTick();
        } catch (const std::exception &e) {
            Log::error("startSessionAutoRefresh()", QStringLiteral("Auto-refresh check failed"), category,
                { { QStringLiteral("error"), QString::fromUtf8(e.what()) } });
        }
        // Not `if (!co_await ...)`: g++ 12 resumes a freed frame for a co_await in a condition.
        const bool slept = co_await clock->sleep(AuthenticationManager::autoRefreshTickInterval, token);
        if (!slept || token.isCancelled())
            co_return;
    }
}

QCoro::Task<void> runInitialRefreshTimeout(
    QPointer<AuthenticationManager> manager, Clock *clock, CancellationToken token)
{
    // A cancel that lands while the sleep is already ending still counts.
    const bool slept = co_await clock->sleep(AuthenticationManager::initialSessionRefreshTimeout, token);
    if (!slept || token.isCancelled())
        co_return;
    if (!manager || !manager->isInitializingSession())
        co_return;
    manager->setRefreshingSession(false);
    manager->setInitializingSession(false);
    if (!manager->session()) {
        manager->setCurrentUser(std::nullopt);
        Log::debug("scheduleInitialSessionRefreshTimeout()",
            QStringLiteral("Session refresh timed out with no local session; showing sign-in"), category);
    } else {
        Log::debug("scheduleInitialSessionRefreshTimeout()",
            QStringLiteral("Initial refresh did not finish in time; keeping local session (e.g. offline)"), category);
    }
}

QCoro::Task<void> runWakeCheck(QPointer<AuthenticationManager> manager)
{
    Log::debug("observeSystemWake()", QStringLiteral("System woke from sleep; checking session freshness"), category);
    if (!manager)
        co_return;
    try {
        co_await manager->autoRefreshTick();
    } catch (const std::exception &e) {
        Log::error("observeSystemWake()", QStringLiteral("Wake check failed"), category,
            { { QStringLiteral("error"), QString::fromUtf8(e.what()) } });
    }
}

QCoro::Task<void> signOutLocally(QPointer<HostedAuthClient> client)
{
    if (!client)
        co_return;
    try {
        co_await client->signOut(HostedAuthClient::SignOutScope::Local);
    } catch (const std::exception &e) {
        Log::error("getValidAccessToken()", QStringLiteral("Local sign-out failed"), category,
            { { QStringLiteral("error"), QString::fromUtf8(e.what()) } });
    }
}

} // namespace

AuthenticationManager::AuthenticationManager(std::unique_ptr<HostedAuthClient> client, UserDefaults &defaults,
    Clock &clock, QUrl oauthRedirectURL, QObject *parent)
    : QObject(parent)
    , m_supabase(std::move(client))
    , m_oauthRedirectURL(std::move(oauthRedirectURL))
    , m_defaults(defaults)
    , m_clock(clock)
{
    // An initialisation: read back, not written again.
    m_isAwaitingSignInChoice = m_defaults.boolValue(awaitingSignInChoiceKey).value_or(false);
    m_lastSignedIn = isSignedIn();
    m_lastNeedsSignIn = needsSignIn();
    m_lastActionInProgress = isAuthActionInProgress();
    startSessionAutoRefresh();
    observeSystemWake();
}

AuthenticationManager::~AuthenticationManager()
{
    // The loops hold only a weak reference, but they also sleep on our clock: end them with us.
    if (m_sessionAutoRefreshTask)
        m_sessionAutoRefreshTask->cancel();
    if (m_initialSessionRefreshTimeoutTask)
        m_initialSessionRefreshTimeoutTask->cancel();
}

// MARK: set-up

const QSet<QString> &AuthenticationManager::loginMethodNames()
{
    static const QSet<QString> names { QStringLiteral("google"), QStringLiteral("apple"), QStringLiteral("email") };
    return names;
}

QUrl AuthenticationManager::hostedBackendURL()
{
    static const QUrl url(QStringLiteral(PELKO_AUTH_URL));
    return url;
}

QString AuthenticationManager::publishableKey()
{
    return QStringLiteral(PELKO_AUTH_PUBLISHABLE_KEY);
}

QString AuthenticationManager::storageKey(const QUrl &serviceURL)
{
    const QString projectReference = serviceURL.host().section(QLatin1Char('.'), 0, 0);
    return QStringLiteral("sb-") + projectReference + QStringLiteral("-auth-token");
}

HostedAuthClient::Options AuthenticationManager::clientOptions(
    const QUrl &serviceURL, const QString &key, const AppInfo &info, Keychain *keychain, QNetworkAccessManager *network)
{
    HostedAuthClient::Options options;
    options.serviceURL = serviceURL;
    options.publishableKey = key;
    options.keychain = keychain;
    // A bundle without an identifier leaves the storage's own default service.
    const QString bundleIdentifier = info.bundleIdentifier();
    if (bundleIdentifier != QLatin1String("Unknown"))
        options.storageService = bundleIdentifier;
    options.storageKey = storageKey(serviceURL);
    options.network = network;
    return options;
}

std::unique_ptr<HostedAuthClient> AuthenticationManager::makeClient(
    const AppInfo &info, Keychain &keychain, QNetworkAccessManager *network, Clock &clock)
{
    return std::make_unique<HostedAuthClient>(
        clientOptions(hostedBackendURL(), publishableKey(), info, &keychain, network), clock);
}

std::optional<QUrl> AuthenticationManager::findOAuthRedirectURL(const AppInfo &info)
{
    if (const auto fromEnv = info.env().value(QStringLiteral("OAUTH_REDIRECT_URL")))
        if (const auto url = parseURL(*fromEnv))
            return url;
    return info.urlValue(AppInfo::Key::OauthRedirectURL);
}

QUrl AuthenticationManager::resolveOAuthRedirectURL(const AppInfo &info)
{
    const auto url = findOAuthRedirectURL(info);
    if (!url)
        qFatal("OAuth redirect URL not configured. Set OAUTH_REDIRECT_URL environment variable or OAuthRedirectURL in "
               "Info.plist");
    return *url;
}

// MARK: observable state

void AuthenticationManager::setFlag(bool &field, bool value, void (AuthenticationManager::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
    updateDerived();
}

void AuthenticationManager::updateDerived()
{
    const bool signedIn = isSignedIn();
    const bool needs = needsSignIn();
    const bool busy = isAuthActionInProgress();
    if (signedIn != m_lastSignedIn) {
        m_lastSignedIn = signedIn;
        emit isSignedInChanged();
    }
    if (needs != m_lastNeedsSignIn) {
        m_lastNeedsSignIn = needs;
        emit needsSignInChanged();
    }
    if (busy != m_lastActionInProgress) {
        m_lastActionInProgress = busy;
        emit isAuthActionInProgressChanged();
    }
}

void AuthenticationManager::setCurrentUser(std::optional<AuthUser> user)
{
    if (m_currentUser == user)
        return;
    m_currentUser = std::move(user);
    emit currentUserChanged();
    updateDerived();
}

void AuthenticationManager::setSession(std::optional<AuthSession> session)
{
    if (m_session == session)
        return;
    m_session = std::move(session);
    emit sessionChanged();
    updateDerived();
}

void AuthenticationManager::setInitializingSession(bool value)
{
    setFlag(m_isInitializingSession, value, &AuthenticationManager::isInitializingSessionChanged);
}

void AuthenticationManager::setRefreshingSession(bool value)
{
    setFlag(m_isRefreshingSession, value, &AuthenticationManager::isRefreshingSessionChanged);
}

void AuthenticationManager::setStartingGuestSession(bool value)
{
    setFlag(m_isStartingGuestSession, value, &AuthenticationManager::isStartingGuestSessionChanged);
}

void AuthenticationManager::setAwaitingSignInChoice(bool value)
{
    setFlag(m_isAwaitingSignInChoice, value, &AuthenticationManager::isAwaitingSignInChoiceChanged);
    m_defaults.set(awaitingSignInChoiceKey, value);
}

void AuthenticationManager::setGoogleAuthLoading(bool value)
{
    setFlag(m_isGoogleAuthLoading, value, &AuthenticationManager::isGoogleAuthLoadingChanged);
}

void AuthenticationManager::setAppleAuthLoading(bool value)
{
    setFlag(m_isAppleAuthLoading, value, &AuthenticationManager::isAppleAuthLoadingChanged);
}

void AuthenticationManager::setEmailAuthLoading(bool value)
{
    setFlag(m_isEmailAuthLoading, value, &AuthenticationManager::isEmailAuthLoadingChanged);
}

void AuthenticationManager::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

bool AuthenticationManager::isSignedIn() const
{
    if (!m_session)
        return false;
    return !m_currentUser || !m_currentUser->isAnonymous;
}

bool AuthenticationManager::needsSignIn() const
{
    return m_isAwaitingSignInChoice || !m_session;
}

bool AuthenticationManager::isAuthActionInProgress() const
{
    return m_isGoogleAuthLoading || m_isAppleAuthLoading || m_isEmailAuthLoading || m_isStartingGuestSession;
}

void AuthenticationManager::finishSessionInitialization()
{
    if (m_initialSessionRefreshTimeoutTask) {
        m_initialSessionRefreshTimeoutTask->cancel();
        m_initialSessionRefreshTimeoutTask.reset();
    }
    setInitializingSession(false);
}

// MARK: crash-report helpers

void AuthenticationManager::updateCrashReportUser(const std::optional<AuthUser> &user)
{
    if (!user) {
        CrashReporting::setUser(std::nullopt);
        return;
    }
    CrashReporting::setUser(CrashReportUser { UuidText::of(user->id), user->email });
}

void AuthenticationManager::configureAuthErrorScope(
    CrashReportScope &scope, const QString &provider, const QString &stage, const PlatformError &error)
{
    scope.setTag(QStringLiteral("error_area"), QStringLiteral("authentication"));
    scope.setTag(QStringLiteral("auth_provider"), provider);
    scope.setTag(QStringLiteral("auth_stage"), stage);
    scope.setExtra(QStringLiteral("error_domain"), error.domain);
    scope.setExtra(QStringLiteral("error_code"), error.code);
}

// MARK: access tokens and refresh

double AuthenticationManager::timeLeft(const AuthSession &session) const
{
    return session.timeLeft(m_clock.now());
}

bool AuthenticationManager::isNetworkError(const PlatformError &error)
{
    return error.isOffline();
}

PlatformError AuthenticationManager::platformError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ComponentError &e) {
        return e.platformError();
    } catch (const std::exception &e) {
        PlatformError unknown;
        unknown.domain = QStringLiteral("lirwen.UnknownError");
        unknown.localizedDescription = QString::fromUtf8(e.what());
        return unknown;
    } catch (...) {
        PlatformError unknown;
        unknown.domain = QStringLiteral("lirwen.UnknownError");
        return unknown;
    }
}

QCoro::Task<std::optional<QString>> AuthenticationManager::getValidAccessToken()
{
    QPointer<AuthenticationManager> self(this);
    if (!m_session)
        co_return std::nullopt;
    // Exactly the minimum lifetime left still counts as valid.
    if (timeLeft(*m_session) >= accessTokenMinimumLifetime)
        co_return QString(m_session->accessToken); // a copy: QCoro moves from what co_return names

    Log::debug("getValidAccessToken()", QStringLiteral("Access token expired, refreshing session..."), category);
    setRefreshingSession(true);
    std::exception_ptr failure;
    std::optional<AuthSession> refreshed;
    try {
        refreshed = co_await m_supabase->refreshSession();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;

    if (refreshed) {
        setSession(refreshed);
        setCurrentUser(refreshed->user);
        setRefreshingSession(false);
        Log::info("getValidAccessToken()", QStringLiteral("Session refreshed successfully"), category);
        co_return refreshed->accessToken;
    }

    setRefreshingSession(false);
    const PlatformError error = platformError(failure);
    if (isNetworkError(error)) {
        Log::debug("getValidAccessToken()",
            QStringLiteral("Session refresh failed (likely offline); keeping local session"), category,
            { { QStringLiteral("error"), describe(error) } });
        co_return std::nullopt;
    }
    CrashReporting::captureError(error, [&](CrashReportScope &scope) {
        configureAuthErrorScope(scope, QStringLiteral("session"), QStringLiteral("refresh_session"), error);
    });
    if (m_currentUser && !m_currentUser->isAnonymous)
        setAwaitingSignInChoice(true);
    updateCrashReportUser(std::nullopt);
    Log::error("getValidAccessToken()", QStringLiteral("Failed to refresh session"), category,
        { { QStringLiteral("error"), describe(error) } });
    setSession(std::nullopt);
    setCurrentUser(std::nullopt);
    // The session is unusable: drop it from the client and the Keychain too, so it does not
    // come back at the next launch, and let the signed-out announcement turn everything off.
    co_await signOutLocally(QPointer<HostedAuthClient>(m_supabase.get()));
    co_return std::nullopt;
}

QCoro::Task<void> AuthenticationManager::autoRefreshTick()
{
    if (!m_session || m_isRefreshingSession)
        co_return;
    const double left = timeLeft(*m_session);
    if (left > autoRefreshExpiryThreshold)
        co_return;
    Log::debug("autoRefreshTick()", QStringLiteral("Auto-refresh: token near expiry, refreshing"), category,
        { { QStringLiteral("seconds_remaining"), QString::number(qint64(std::trunc(left))) } });
    co_await refreshSessionForAutoRefresh();
}

QCoro::Task<void> AuthenticationManager::refreshSessionForAutoRefresh()
{
    QPointer<AuthenticationManager> self(this);
    if (!m_session)
        co_return;
    setRefreshingSession(true);
    std::exception_ptr failure;
    std::optional<AuthSession> refreshed;
    try {
        refreshed = co_await m_supabase->refreshSession();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;

    if (refreshed) {
        setSession(refreshed);
        setCurrentUser(refreshed->user);
        setRefreshingSession(false);
        Log::info(
            "refreshSessionForAutoRefresh()", QStringLiteral("Auto-refresh: session refreshed successfully"), category);
        co_return;
    }

    setRefreshingSession(false);
    const PlatformError error = platformError(failure);
    if (isNetworkError(error)) {
        Log::debug("refreshSessionForAutoRefresh()",
            QStringLiteral("Auto-refresh: refresh failed (likely offline); keeping local session"), category,
            { { QStringLiteral("error"), describe(error) } });
    } else {
        CrashReporting::captureError(error, [&](CrashReportScope &scope) {
            configureAuthErrorScope(scope, QStringLiteral("session"), QStringLiteral("auto_refresh_session"), error);
        });
        Log::error("refreshSessionForAutoRefresh()", QStringLiteral("Auto-refresh: failed to refresh session"),
            category, { { QStringLiteral("error"), describe(error) } });
    }
    if (m_isInitializingSession)
        finishSessionInitialization();
}

void AuthenticationManager::startSessionAutoRefresh()
{
    if (m_sessionAutoRefreshTask)
        m_sessionAutoRefreshTask->cancel();
    m_sessionAutoRefreshTask = CancellationToken();
    runAutoRefreshLoop(QPointer<AuthenticationManager>(this), &m_clock, *m_sessionAutoRefreshTask);
}

void AuthenticationManager::observeSystemWake()
{
    if (m_didWakeObserver)
        return;
    m_didWakeObserver = std::make_unique<SystemWakeMonitor>(m_clock);
    connect(m_didWakeObserver.get(), &SystemWakeMonitor::didWake, this,
        [this] { runWakeCheck(QPointer<AuthenticationManager>(this)); });
}

void AuthenticationManager::scheduleInitialSessionRefreshTimeout()
{
    if (m_initialSessionRefreshTimeoutTask) {
        m_initialSessionRefreshTimeoutTask->cancel();
        m_initialSessionRefreshTimeoutTask.reset();
    }
    m_initialSessionRefreshTimeoutTask = CancellationToken();
    runInitialRefreshTimeout(QPointer<AuthenticationManager>(this), &m_clock, *m_initialSessionRefreshTimeoutTask);
}

} // namespace lirwen
