#pragma once

#include "account/AuthSession.h"
#include "account/AuthStateChange.h"
#include "account/FeatureFlagProviding.h"
#include "account/HostedAuthClient.h"
#include "app/CrashReporting.h"
#include "backend/APIAccessTokenProviding.h"
#include "backend/AppAPIClient.h"
#include "platform/CancellationToken.h"
#include "platform/PlatformError.h"

#include <QObject>
#include <QSet>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace lirwen {

class AppInfo;
class AuthorizationHandling;
class Clock;
class Keychain;
class SystemWakeMonitor;
class UserDefaults;

// The application's one holder of the signed-in user and session, over the hosted
// authentication service, and the source of access tokens for every backend client. It
// refreshes the session itself: on demand, in a background loop, after the machine wakes and,
// at launch, under a time-out. Lives on the GUI thread.
class AuthenticationManager final : public QObject, public APIAccessTokenProviding, public FeatureFlagProviding {
    Q_OBJECT
    Q_PROPERTY(bool isInitializingSession READ isInitializingSession NOTIFY isInitializingSessionChanged)
    Q_PROPERTY(bool isRefreshingSession READ isRefreshingSession NOTIFY isRefreshingSessionChanged)
    Q_PROPERTY(bool isStartingGuestSession READ isStartingGuestSession NOTIFY isStartingGuestSessionChanged)
    Q_PROPERTY(bool isAwaitingSignInChoice READ isAwaitingSignInChoice NOTIFY isAwaitingSignInChoiceChanged)
    Q_PROPERTY(bool isGoogleAuthLoading READ isGoogleAuthLoading NOTIFY isGoogleAuthLoadingChanged)
    Q_PROPERTY(bool isAppleAuthLoading READ isAppleAuthLoading NOTIFY isAppleAuthLoadingChanged)
    Q_PROPERTY(bool isEmailAuthLoading READ isEmailAuthLoading NOTIFY isEmailAuthLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY isSignedInChanged)
    Q_PROPERTY(bool needsSignIn READ needsSignIn NOTIFY needsSignInChanged)
    Q_PROPERTY(bool isAuthActionInProgress READ isAuthActionInProgress NOTIFY isAuthActionInProgressChanged)

public:
    static inline const QString awaitingSignInChoiceKey = QStringLiteral("auth.awaitingSignInChoice");
    static constexpr std::chrono::seconds autoRefreshTickInterval { 30 };
    static constexpr double autoRefreshExpiryThreshold = 90.0; // seconds
    static constexpr double accessTokenMinimumLifetime = 30.0; // seconds; fewer left means refresh first
    static constexpr std::chrono::seconds initialSessionRefreshTimeout { 8 };
    static constexpr std::chrono::seconds sessionInitializationWait { 10 };

    // create() makes the program's; tests point the client at a fake. The constructor starts
    // following the client's announcements, the auto-refresh loop and the wake check.
    AuthenticationManager(std::unique_ptr<HostedAuthClient> client, AppAPIClient apiClient, UserDefaults &defaults,
        Clock &clock, QUrl oauthRedirectURL, QObject *parent = nullptr);
    ~AuthenticationManager() override;

    // The program's manager, in the order of the set-up: the client of the service (the build
    // settings hostedBackendURL() and publishableKey() in the program) over the Keychain, the
    // backend client at the configured base URL and the redirect URL. Stops the program when
    // the base URL or the redirect URL is not configured.
    static std::unique_ptr<AuthenticationManager> create(const AppInfo &info, Keychain &keychain,
        QNetworkAccessManager *network, UserDefaults &defaults, Clock &clock, const QUrl &serviceURL,
        const QString &publishableKey, QObject *parent = nullptr);

    // The one instance of the process, installed by the application state (null before).
    static AuthenticationManager *shared();
    static void setShared(AuthenticationManager *manager);

    // Where sign-in and sign-out are handed on; none: skipped. The caller keeps ownership and
    // clears it before the handler goes.
    void setAuthorizationHandler(AuthorizationHandling *handler) { m_authorization = handler; }
    AuthorizationHandling *authorizationHandler() const { return m_authorization; }

    // Set-up.
    static const QSet<QString> &loginMethodNames();
    static QUrl hostedBackendURL(); // build setting PELKO_AUTH_URL
    static QString publishableKey(); // build setting PELKO_AUTH_PUBLISHABLE_KEY
    // "sb-" + the first label of the service's host name + "-auth-token".
    static QString storageKey(const QUrl &serviceURL);
    static HostedAuthClient::Options clientOptions(const QUrl &serviceURL, const QString &publishableKey,
        const AppInfo &info, Keychain *keychain, QNetworkAccessManager *network);
    // "OAUTH_REDIRECT_URL" when it parses as a URL, else the bundle's "OAuthRedirectURL".
    static std::optional<QUrl> findOAuthRedirectURL(const AppInfo &info);
    // The same, stopping the program when neither is usable: it cannot sign in without one.
    static QUrl resolveOAuthRedirectURL(const AppInfo &info);

    // Observable state.
    const std::optional<AuthUser> &currentUser() const { return m_currentUser; }
    const std::optional<AuthSession> &session() const { return m_session; }
    bool isInitializingSession() const { return m_isInitializingSession; }
    bool isRefreshingSession() const { return m_isRefreshingSession; }
    bool isStartingGuestSession() const { return m_isStartingGuestSession; }
    bool isAwaitingSignInChoice() const { return m_isAwaitingSignInChoice; }
    bool isRecordingPlatform() const { return m_isRecordingPlatform; }
    bool isGoogleAuthLoading() const { return m_isGoogleAuthLoading; }
    bool isAppleAuthLoading() const { return m_isAppleAuthLoading; }
    bool isEmailAuthLoading() const { return m_isEmailAuthLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }

    void setCurrentUser(std::optional<AuthUser> user);
    void setSession(std::optional<AuthSession> session);
    void setInitializingSession(bool value);
    void setRefreshingSession(bool value);
    void setStartingGuestSession(bool value);
    // Also written to the user defaults on every call, changed or not.
    void setAwaitingSignInChoice(bool value);
    void setRecordingPlatform(bool value) { m_isRecordingPlatform = value; }
    void setGoogleAuthLoading(bool value);
    void setAppleAuthLoading(bool value);
    void setEmailAuthLoading(bool value);
    void setErrorMessage(std::optional<QString> message);

    // Derived state.
    bool isSignedIn() const;
    bool needsSignIn() const;
    bool isAuthActionInProgress() const;

    HostedAuthClient &supabase() const { return *m_supabase; }
    const AppAPIClient &apiClient() const { return m_apiClient; }
    const QUrl &oauthRedirectURL() const { return m_oauthRedirectURL; }

    // Authentication events: follows the client's announcements, each handled to its end
    // (awaits included) before the next, until the stream closes or the manager is gone.
    QCoro::Task<void> observeAuthStateChanges();
    // Returns once the start-up phase is over, after at most 10 s on the continuous clock, or
    // when the token is cancelled.
    QCoro::Task<void> waitUntilSessionInitialized(CancellationToken token = CancellationToken());
    // "provider" (the app metadata's, else "unknown"), "has_email" and "is_guest".
    static QVariantMap authAnalyticsProperties(const AuthUser &user);

    // The user's metadata: "full_access" true grants every feature, else "feature_flags"
    // names them; no user has none.
    bool hasFeatureFlag(FeatureFlag flag) const override;

    // Platform records in the user metadata.
    QCoro::Task<void> recordPlatformIfNeeded(AuthUser user);
    QCoro::Task<void> recordSignupPlatformIfNeeded(AuthUser user, bool fromGuest);
    static bool needsSignupPlatformRecord(const AuthUser &user);
    // "first_seen_at": UTC, whole seconds, "yyyy-MM-ddTHH:mm:ssZ".
    static QString firstSeenText(const QDateTime &time);

    // Access tokens and refresh.
    QCoro::Task<std::optional<QString>> getValidAccessToken() override;
    QCoro::Task<void> refreshSessionForAutoRefresh();
    QCoro::Task<void> autoRefreshTick();
    void startSessionAutoRefresh();
    void observeSystemWake();
    void scheduleInitialSessionRefreshTimeout();
    bool hasInitialSessionRefreshTimeout() const { return m_initialSessionRefreshTimeoutTask.has_value(); }
    static bool isNetworkError(const PlatformError &error);
    // Any thrown error as a platform error (domain and code).
    static PlatformError platformError(const std::exception_ptr &error);

    void finishSessionInitialization();

    // Crash-report helpers of the sign-in flows.
    static void updateCrashReportUser(const std::optional<AuthUser> &user);
    static void configureAuthErrorScope(
        CrashReportScope &scope, const QString &provider, const QString &stage, const PlatformError &error);

signals:
    void currentUserChanged();
    void sessionChanged();
    void isInitializingSessionChanged();
    void isRefreshingSessionChanged();
    void isStartingGuestSessionChanged();
    void isAwaitingSignInChoiceChanged();
    void isGoogleAuthLoadingChanged();
    void isAppleAuthLoadingChanged();
    void isEmailAuthLoadingChanged();
    void errorMessageChanged();
    void isSignedInChanged();
    void needsSignInChanged();
    void isAuthActionInProgressChanged();

private:
    QCoro::Task<void> handleAuthStateChange(AuthStateChange change);
    QCoro::Task<void> handleInitialSession(std::optional<AuthSession> session);
    QCoro::Task<void> handleSignedInOrRefreshed(std::optional<AuthSession> session, bool refreshed);
    void handleSignedOut();
    QCoro::Task<void> handleUserUpdated(std::optional<AuthSession> session);
    QCoro::Task<void> notifyUserAuthenticated();
    void dropInitialSessionRefreshTimeout();
    void seedLastLoginMethod(const AuthUser &user);
    void startPlatformRecord(const AuthUser &user);
    // Sends a metadata update and logs its outcome; the answer is taken as currentUser only
    // while the session still belongs to that account. Never throws.
    QCoro::Task<void> sendPlatformRecord(QJsonObject metadata, const char *source, QString recorded, QString failed);

    void setFlag(bool &field, bool value, void (AuthenticationManager::*changed)());
    void updateDerived();
    double timeLeft(const AuthSession &session) const;

    std::optional<AuthUser> m_currentUser;
    std::optional<AuthSession> m_session;
    bool m_isInitializingSession = true;
    bool m_isRefreshingSession = false;
    bool m_isStartingGuestSession = false;
    bool m_isAwaitingSignInChoice = false;
    bool m_isRecordingPlatform = false;
    bool m_isGoogleAuthLoading = false;
    bool m_isAppleAuthLoading = false;
    bool m_isEmailAuthLoading = false;
    std::optional<QString> m_errorMessage;
    std::unique_ptr<HostedAuthClient> m_supabase;
    AppAPIClient m_apiClient;
    std::optional<CancellationToken> m_initialSessionRefreshTimeoutTask;
    std::optional<CancellationToken> m_sessionAutoRefreshTask;
    std::unique_ptr<SystemWakeMonitor> m_didWakeObserver;
    QUrl m_oauthRedirectURL;

    UserDefaults &m_defaults;
    Clock &m_clock;
    AuthorizationHandling *m_authorization = nullptr;
    bool m_lastSignedIn = false;
    bool m_lastNeedsSignIn = true;
    bool m_lastActionInProgress = false;
};

} // namespace lirwen
