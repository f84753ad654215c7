#include "account/AuthenticationManager.h"

#include "account/AuthorizationHandling.h"
#include "app/AppInfo.h"
#include "app/ProductAnalytics.h"
#include "app/SignInRecords.h"
#include "backend/APIConfiguration.h"
#include "platform/Clock.h"
#include "platform/Env.h"
#include "platform/Log.h"
#include "platform/OneShotSignal.h"
#include "platform/SystemWakeMonitor.h"
#include "platform/UserDefaults.h"
#include "platform/UuidText.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <QPointer>
#include <cmath>

namespace lirwen {

namespace {

const QString &category = LogCategory::auth;
const QString platformName = QStringLiteral("mac");

AuthenticationManager *g_shared = nullptr;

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

QCoro::Task<void> followAuthStateChanges(QPointer<AuthenticationManager> manager)
{
    try {
        co_await manager->observeAuthStateChanges();
    } catch (const std::exception &e) {
        Log::error("observeAuthStateChanges()", QStringLiteral("Auth state handling failed"), category,
            { { QStringLiteral("error"), QString::fromUtf8(e.what()) } });
    }
}

QCoro::Task<void> refreshStoredSession(QPointer<AuthenticationManager> manager)
{
    if (manager)
        co_await manager->refreshSessionForAutoRefresh();
}

QCoro::Task<void> recordPlatformDetached(QPointer<AuthenticationManager> manager, AuthUser user)
{
    try {
        if (manager)
            co_await manager->recordPlatformIfNeeded(std::move(user));
    } catch (const std::exception &e) {
        Log::error("recordPlatformIfNeeded(for:)", QStringLiteral("Failed to record platform"), category,
            { { QStringLiteral("error"), QString::fromUtf8(e.what()) }, { QStringLiteral("platform"), platformName } });
    }
}

// Fires the one-shot when the clock's timer runs out.
void fireOnTimeout(ClockTimer &timer, OneShotSignal &signal)
{
    QObject::connect(&timer, &ClockTimer::timeout, &signal, [&signal] { signal.fire(false); });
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

AuthenticationManager::AuthenticationManager(std::unique_ptr<HostedAuthClient> client, AppAPIClient apiClient,
    UserDefaults &defaults, Clock &clock, QUrl oauthRedirectURL, QObject *parent)
    : QObject(parent)
    , m_supabase(std::move(client))
    , m_apiClient(std::move(apiClient))
    , m_oauthRedirectURL(std::move(oauthRedirectURL))
    , m_defaults(defaults)
    , m_clock(clock)
{
    // An initialisation: read back, not written again.
    m_isAwaitingSignInChoice = m_defaults.boolValue(awaitingSignInChoiceKey).value_or(false);
    m_lastSignedIn = isSignedIn();
    m_lastNeedsSignIn = needsSignIn();
    m_lastActionInProgress = isAuthActionInProgress();
    // A task of its own, started once the caller has finished wiring the manager (its
    // authorization handler above all); it ends when our client closes the stream.
    QMetaObject::invokeMethod(
        this, [this] { followAuthStateChanges(QPointer<AuthenticationManager>(this)); }, Qt::QueuedConnection);
    startSessionAutoRefresh();
    observeSystemWake();
}

std::unique_ptr<AuthenticationManager> AuthenticationManager::create(const AppInfo &info, Keychain &keychain,
    QNetworkAccessManager *network, UserDefaults &defaults, Clock &clock, const QUrl &serviceURL,
    const QString &publishableKey, QObject *parent)
{
    auto client = std::make_unique<HostedAuthClient>(
        clientOptions(serviceURL, publishableKey, info, &keychain, network), clock);
    AppAPIClient apiClient(APIHTTPClient(APIConfiguration::resolveBaseURLString(std::nullopt, info), network, clock));
    QUrl redirectURL = resolveOAuthRedirectURL(info);
    auto manager = std::make_unique<AuthenticationManager>(
        std::move(client), std::move(apiClient), defaults, clock, std::move(redirectURL), parent);
    // The guest device identifier shares the session's Keychain; the rest is the caller's.
    SignInServices services;
    services.keychain = &keychain;
    services.guestDeviceKeychainService = guestDeviceKeychainService(info);
    manager->setSignInServices(std::move(services));
    return manager;
}

AuthenticationManager *AuthenticationManager::shared()
{
    return g_shared;
}

void AuthenticationManager::setShared(AuthenticationManager *manager)
{
    g_shared = manager;
}

AuthenticationManager::~AuthenticationManager()
{
    if (g_shared == this)
        g_shared = nullptr;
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

QUrl AuthenticationManager::hostedBackendURL(const Env &env)
{
    if (const auto fromEnv = env.nonEmptyValue(QStringLiteral("PELKO_AUTH_URL")))
        return QUrl(*fromEnv);
    return QUrl(QStringLiteral(PELKO_AUTH_URL));
}

QString AuthenticationManager::publishableKey(const Env &env)
{
    return env.nonEmptyValue(QStringLiteral("PELKO_AUTH_PUBLISHABLE_KEY"))
        .value_or(QStringLiteral(PELKO_AUTH_PUBLISHABLE_KEY));
}

QStringList AuthenticationManager::missingServiceSettings(const QUrl &serviceURL, const QString &publishableKey)
{
    QStringList missing;
    if (!serviceURL.isValid() || serviceURL.host().isEmpty())
        missing << QStringLiteral("PELKO_AUTH_URL");
    if (publishableKey.trimmed().isEmpty())
        missing << QStringLiteral("PELKO_AUTH_PUBLISHABLE_KEY");
    return missing;
}

QStringList AuthenticationManager::missingServiceSettings() const
{
    const HostedAuthClient::Options &options = m_supabase->options();
    return missingServiceSettings(options.serviceURL, options.publishableKey);
}

QString AuthenticationManager::unconfiguredServiceNotice(const QStringList &missing)
{
    if (missing.isEmpty())
        return {};
    if (missing.size() == 1)
        return QStringLiteral("This build has no sign-in service: %1 is not set (a build setting, or an environment "
                              "variable of the same name; see the README).")
            .arg(missing.first());
    return QStringLiteral("This build has no sign-in service: %1 are not set (build settings, or environment "
                          "variables of the same names; see the README).")
        .arg(missing.join(QStringLiteral(" and ")));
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
            { { QStringLiteral("error"), fullDescription(error) } });
        co_return std::nullopt;
    }
    CrashReporting::captureError(error, [&](CrashReportScope &scope) {
        configureAuthErrorScope(scope, QStringLiteral("session"), QStringLiteral("refresh_session"), error);
    });
    if (m_currentUser && !m_currentUser->isAnonymous)
        setAwaitingSignInChoice(true);
    updateCrashReportUser(std::nullopt);
    Log::error("getValidAccessToken()", QStringLiteral("Failed to refresh session"), category,
        { { QStringLiteral("error"), fullDescription(error) } });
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
            { { QStringLiteral("error"), fullDescription(error) } });
    } else {
        CrashReporting::captureError(error, [&](CrashReportScope &scope) {
            configureAuthErrorScope(scope, QStringLiteral("session"), QStringLiteral("auto_refresh_session"), error);
        });
        Log::error("refreshSessionForAutoRefresh()", QStringLiteral("Auto-refresh: failed to refresh session"),
            category, { { QStringLiteral("error"), fullDescription(error) } });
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

// MARK: authentication events

QVariantMap AuthenticationManager::authAnalyticsProperties(const AuthUser &user)
{
    const QJsonValue provider = user.appMetadata.value(QStringLiteral("provider"));
    return {
        { QStringLiteral("provider"), provider.isString() ? provider.toString() : QStringLiteral("unknown") },
        { QStringLiteral("has_email"), user.email.has_value() },
        { QStringLiteral("is_guest"), user.isAnonymous },
    };
}

QCoro::Task<void> AuthenticationManager::observeAuthStateChanges()
{
    QPointer<AuthenticationManager> self(this);
    // Owned here: the client closes it when it goes, which ends the loop.
    const std::unique_ptr<AuthStateChangeStream> stream = m_supabase->stateChanges();
    for (;;) {
        std::optional<AuthStateChange> change = co_await stream->next();
        if (!change) {
            Log::notice("observeAuthStateChanges()", QStringLiteral("Auth state stream ended"), category);
            co_return;
        }
        if (!self)
            co_return;
        co_await handleAuthStateChange(std::move(*change));
        if (!self)
            co_return;
    }
}

QCoro::Task<void> AuthenticationManager::handleAuthStateChange(AuthStateChange change)
{
    switch (change.event) {
    case AuthChangeEvent::InitialSession:
        co_await handleInitialSession(std::move(change.session));
        break;
    case AuthChangeEvent::SignedIn:
        co_await handleSignedInOrRefreshed(std::move(change.session), false);
        break;
    case AuthChangeEvent::TokenRefreshed:
        co_await handleSignedInOrRefreshed(std::move(change.session), true);
        break;
    case AuthChangeEvent::SignedOut:
        handleSignedOut();
        break;
    case AuthChangeEvent::UserUpdated:
        co_await handleUserUpdated(std::move(change.session));
        break;
    case AuthChangeEvent::PasswordRecovery:
    case AuthChangeEvent::UserDeleted:
    case AuthChangeEvent::MfaChallengeVerified:
        break;
    }
}

void AuthenticationManager::dropInitialSessionRefreshTimeout()
{
    if (m_initialSessionRefreshTimeoutTask) {
        m_initialSessionRefreshTimeoutTask->cancel();
        m_initialSessionRefreshTimeoutTask.reset();
    }
}

void AuthenticationManager::seedLastLoginMethod(const AuthUser &user)
{
    SignInRecords(m_defaults).seedLastLoginMethod(user.appMetadata.toVariantMap(), user.email);
}

void AuthenticationManager::startPlatformRecord(const AuthUser &user)
{
    recordPlatformDetached(QPointer<AuthenticationManager>(this), user);
}

QCoro::Task<void> AuthenticationManager::notifyUserAuthenticated()
{
    if (m_authorization)
        co_await m_authorization->handleUserAuthenticated();
}

QCoro::Task<void> AuthenticationManager::handleInitialSession(std::optional<AuthSession> session)
{
    QPointer<AuthenticationManager> self(this);
    dropInitialSessionRefreshTimeout();
    if (!session) {
        setSession(std::nullopt);
        setCurrentUser(std::nullopt);
        setRefreshingSession(false);
        Log::debug("observeAuthStateChanges()", QStringLiteral("No existing session"), category);
        updateCrashReportUser(std::nullopt);
        finishSessionInitialization();
        co_return;
    }

    const AuthUser user = session->user;
    // Fewer than the minimum lifetime left (or an unreadable expiry) counts as expired.
    if (!(timeLeft(*session) >= accessTokenMinimumLifetime)) {
        Log::debug("observeAuthStateChanges()",
            QStringLiteral("Initial session is expired, waiting for token refresh..."), category);
        setSession(session);
        setCurrentUser(user);
        updateCrashReportUser(user);
        seedLastLoginMethod(user);
        co_await notifyUserAuthenticated();
        if (!self)
            co_return;
        setRefreshingSession(true);
        scheduleInitialSessionRefreshTimeout();
        // The start-up phase ends with the token-refreshed announcement, the failed refresh
        // or the time-out.
        refreshStoredSession(QPointer<AuthenticationManager>(this));
        co_return;
    }

    setSession(session);
    setCurrentUser(user);
    setRefreshingSession(false);
    Log::debug("observeAuthStateChanges()", QStringLiteral("Session restored"), category,
        { { QStringLiteral("user_email"), user.email.value_or(QStringLiteral("unknown")) } });
    co_await notifyUserAuthenticated();
    if (!self)
        co_return;
    updateCrashReportUser(user);
    seedLastLoginMethod(user);
    startPlatformRecord(user);
    ProductAnalytics::capture(QStringLiteral("auth_session_restored"), authAnalyticsProperties(user));
    finishSessionInitialization();
}

QCoro::Task<void> AuthenticationManager::handleSignedInOrRefreshed(std::optional<AuthSession> session, bool refreshed)
{
    QPointer<AuthenticationManager> self(this);
    dropInitialSessionRefreshTimeout();
    if (!refreshed)
        setAwaitingSignInChoice(false);
    const std::optional<AuthUser> user = session ? std::optional<AuthUser>(session->user) : std::nullopt;
    setSession(session);
    setCurrentUser(user);
    updateCrashReportUser(user);
    if (user) {
        seedLastLoginMethod(*user);
        startPlatformRecord(*user);
        ProductAnalytics::capture(
            refreshed ? QStringLiteral("auth_token_refreshed") : QStringLiteral("auth_sign_in_completed"),
            authAnalyticsProperties(*user));
    }
    setRefreshingSession(false);
    Log::info("observeAuthStateChanges()",
        refreshed ? QStringLiteral("Token refreshed successfully") : QStringLiteral("User signed in"), category);
    co_await notifyUserAuthenticated();
    if (!self)
        co_return;
    finishSessionInitialization();
}

void AuthenticationManager::handleSignedOut()
{
    dropInitialSessionRefreshTimeout();
    if (m_currentUser && !m_currentUser->isAnonymous)
        setAwaitingSignInChoice(true);
    setSession(std::nullopt);
    setCurrentUser(std::nullopt);
    updateCrashReportUser(std::nullopt);
    ProductAnalytics::capture(QStringLiteral("auth_sign_out_completed"), QVariantMap());
    setRefreshingSession(false);
    Log::info("observeAuthStateChanges()", QStringLiteral("User signed out"), category);
    if (m_authorization)
        m_authorization->handleUserSignedOut();
    finishSessionInitialization();
}

QCoro::Task<void> AuthenticationManager::handleUserUpdated(std::optional<AuthSession> session)
{
    // The time-out is left running: an update does not settle the start-up phase.
    if (!session)
        co_return;
    const bool wasGuest = m_currentUser && m_currentUser->isAnonymous;
    const AuthUser user = session->user;
    setSession(session);
    setCurrentUser(user);
    updateCrashReportUser(user);
    if (wasGuest && !user.isAnonymous)
        co_await notifyUserAuthenticated();
}

QCoro::Task<void> AuthenticationManager::waitUntilSessionInitialized(CancellationToken token)
{
    QPointer<AuthenticationManager> self(this);
    const Duration deadline = m_clock.continuousNow() + sessionInitializationWait;
    while (self && m_isInitializingSession && !token.isCancelled()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - m_clock.continuousNow());
        if (left.count() <= 0)
            co_return;
        // One signal per wait: the phase ending, the time running out or the token, first wins.
        OneShotSignal wake;
        connect(this, &AuthenticationManager::isInitializingSessionChanged, &wake, [&wake] { wake.fire(true); });
        const std::unique_ptr<ClockTimer> timer = m_clock.makeTimer();
        fireOnTimeout(*timer, wake);
        timer->start(left, false);
        const auto callbackId = fireOnCancel(token, wake);
        co_await qCoro(&wake, &OneShotSignal::fired);
        token.removeCallback(callbackId);
    }
}

// MARK: feature flags

bool AuthenticationManager::hasFeatureFlag(FeatureFlag flag) const
{
    if (!m_currentUser)
        return false;
    const QJsonObject &metadata = m_currentUser->userMetadata;
    if (metadata.value(QStringLiteral("full_access")) == QJsonValue(true))
        return true;
    const QJsonValue granted = metadata.value(QStringLiteral("feature_flags"));
    return granted.isArray() && granted.toArray().contains(QJsonValue(rawValue(flag)));
}

void AuthenticationManager::observeFeatureFlags(QObject *context, std::function<void()> changed) const
{
    connect(this, &AuthenticationManager::currentUserChanged, context, std::move(changed));
}

// MARK: platform records

QString AuthenticationManager::firstSeenText(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

QCoro::Task<void> AuthenticationManager::sendPlatformRecord(
    QJsonObject metadata, const char *source, QString recorded, QString failed)
{
    QPointer<AuthenticationManager> self(this);
    std::optional<AuthUser> updated;
    QString failure;
    try {
        updated = co_await m_supabase->updateUser(metadata);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    LogMetadata metadataLogged { { QStringLiteral("platform"), platformName } };
    if (!updated) {
        metadataLogged.emplace(QStringLiteral("error"), failure);
        Log::error(source, failed, category, metadataLogged);
        co_return;
    }
    takeUpdatedUser(*updated, source);
    Log::info(source, recorded, category, metadataLogged);
}

void AuthenticationManager::takeUpdatedUser(const AuthUser &updated, const char *source)
{
    // The answer belongs to the account the update was made for: a session that ended or
    // changed hands meanwhile keeps its own user.
    if (m_session && m_session->user.id == updated.id)
        setCurrentUser(updated);
    else
        Log::debug(source, QStringLiteral("User update answered after the session changed; dropped"), category);
}

QCoro::Task<void> AuthenticationManager::recordPlatformIfNeeded(AuthUser user)
{
    QPointer<AuthenticationManager> self(this);
    if (user.isAnonymous || m_isRecordingPlatform)
        co_return;
    const QJsonValue stored = user.userMetadata.value(QStringLiteral("platforms"));
    QJsonObject platforms = stored.isObject() ? stored.toObject() : QJsonObject();
    if (platforms.contains(platformName))
        co_return;
    platforms.insert(platformName, QJsonObject { { QStringLiteral("first_seen_at"), firstSeenText(m_clock.now()) } });
    const QJsonObject metadata { { QStringLiteral("platforms"), platforms } };

    // The texts are bound first: g++ 12 rejects QStringLiteral inside a co_await expression.
    const QString recorded = QStringLiteral("Recorded platform");
    const QString failed = QStringLiteral("Failed to record platform");
    m_isRecordingPlatform = true;
    co_await sendPlatformRecord(metadata, "recordPlatformIfNeeded(for:)", recorded, failed);
    if (self)
        m_isRecordingPlatform = false;
}

bool AuthenticationManager::needsSignupPlatformRecord(const AuthUser &user)
{
    if (user.isAnonymous)
        return false;
    const QJsonValue signupPlatform = user.userMetadata.value(QStringLiteral("signup_platform"));
    return !(signupPlatform == QJsonValue(platformName) || signupPlatform == QJsonValue(QStringLiteral("ios")));
}

QCoro::Task<void> AuthenticationManager::recordSignupPlatformIfNeeded(AuthUser user, bool fromGuest)
{
    if (!needsSignupPlatformRecord(user))
        co_return;
    QJsonObject metadata { { QStringLiteral("signup_platform"), platformName } };
    if (fromGuest)
        metadata.insert(QStringLiteral("signup_from_guest"), true);
    const QString recorded = QStringLiteral("Recorded signup platform");
    const QString failed = QStringLiteral("Failed to record signup platform");
    co_await sendPlatformRecord(metadata, "recordSignupPlatformIfNeeded(for:fromGuest:)", recorded, failed);
}

} // namespace lirwen
