#pragma once

#include "account/AccountSessionProviding.h"
#include "account/AuthSession.h"
#include "account/AuthStateChange.h"
#include "account/FeatureFlagProviding.h"
#include "account/HostedAuthClient.h"
#include "app/CrashReporting.h"
#include "backend/APIAccessTokenProviding.h"
#include "backend/AppAPIClient.h"
#include "backend/BackendPayloads.h"
#include "platform/CancellationToken.h"
#include "platform/PlatformError.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace lirwen {

class AccountAppHooks;
class AppInfo;
class AuthorizationHandling;
class Clock;
class Env;
class Keychain;
class NotificationCenter;
class SystemWakeMonitor;
class UrlOpener;
class UserDefaults;

// The application's one holder of the signed-in user and session, over the hosted
// authentication service, and the source of access tokens for every backend client. It
// refreshes the session itself: on demand, in a background loop, after the machine wakes and,
// at launch, under a time-out. Lives on the GUI thread.
class AuthenticationManager final : public QObject, public AccountSessionProviding {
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

    // The program's manager, in the order of the set-up: the client of the service (at
    // hostedBackendURL() with publishableKey() in the program) over the Keychain, the
    // backend client at the configured base URL and the redirect URL. Stops the program when
    // the base URL or the redirect URL is not configured.
    static std::unique_ptr<AuthenticationManager> create(const AppInfo &info, Keychain &keychain,
        QNetworkAccessManager *network, UserDefaults &defaults, Clock &clock, const QUrl &serviceURL,
        const QString &publishableKey, QObject *parent = nullptr);

    // The one instance of the process, installed by the application state (null before).
    static AuthenticationManager *shared();
    static void setShared(AuthenticationManager *manager);

    // Where sign-in and sign-out are handed on, set once the handler exists (it is made over
    // this manager); before that they are skipped. The caller keeps ownership and clears it
    // before the handler goes.
    void setAuthorizationHandler(AuthorizationHandling *handler) { m_authorization = handler; }
    AuthorizationHandling *authorizationHandler() const { return m_authorization; }

    // Set-up.
    static const QSet<QString> &loginMethodNames();
    // The build settings PELKO_AUTH_URL and PELKO_AUTH_PUBLISHABLE_KEY, each overridden by the
    // environment variable of the same name when it is set and not empty.
    static QUrl hostedBackendURL(const Env &env);
    static QString publishableKey(const Env &env);
    // The settings of the hosted authentication this build and environment lack, by name
    // ("PELKO_AUTH_URL", "PELKO_AUTH_PUBLISHABLE_KEY"); empty when both are there.
    static QStringList missingServiceSettings(const QUrl &serviceURL, const QString &publishableKey);
    QStringList missingServiceSettings() const;
    // The one line that tells a user of such a build what is missing and where it is set;
    // empty when nothing is.
    static QString unconfiguredServiceNotice(const QStringList &missing);
    QString unconfiguredServiceNotice() const { return unconfiguredServiceNotice(missingServiceSettings()); }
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
    bool hasSession() const override { return m_session.has_value(); }
    std::optional<QUuid> currentUserID() const override
    {
        return m_currentUser ? std::optional(m_currentUser->id) : std::nullopt;
    }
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
    // Each change of the current user.
    void observeFeatureFlags(QObject *context, std::function<void()> changed) const override;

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
    // Sends a failure of an operation to the crash-report client with that scope.
    static void reportAuthError(const PlatformError &error, const QString &provider, const QString &stage);

    // MARK: sign-in, profile and sign-out operations. None throws: a failure ends in
    // errorMessage and the plain result; fire-and-forget work catches and logs.

    static inline const QString fallbackGuestDeviceKeychainService = QStringLiteral("Lirwen.guest-device");
    static inline const QString guestDeviceAccount = QStringLiteral("device_id");

    // The collaborators of the operations, wired by the application state; each may be null,
    // which skips what needs it (no Keychain: a new guest device identifier each time).
    struct SignInServices {
        Keychain *keychain = nullptr; // holds the guest device identifier
        QString guestDeviceKeychainService = fallbackGuestDeviceKeychainService;
        UrlOpener *urlOpener = nullptr; // the browser of the Apple and Google sign-in
        NotificationCenter *notifications = nullptr; // "openMainWindow" after a sign-out
        AccountAppHooks *appHooks = nullptr;
    };
    void setSignInServices(SignInServices services) { m_services = std::move(services); }
    const SignInServices &signInServices() const { return m_services; }

    // "description (domain code)": the full description of an error in log lines.
    static QString fullDescription(const PlatformError &error);

    // Guest session. The Keychain service is the bundle identifier + ".guest-device".
    static QString guestDeviceKeychainService(const AppInfo &info);
    QCoro::Task<void> continueWithoutAccount();
    QCoro::Task<void> startGuestSession();
    // None when there is no item, it cannot be read, or it is empty or not UTF-8.
    QCoro::Task<std::optional<QString>> readGuestDeviceID();
    // Writes or replaces the item; a failure is logged.
    QCoro::Task<void> storeGuestDeviceID(QString identifier);

    // Browser sign-in with Apple and Google.
    struct OAuthCallbackError {
        std::optional<QString> code; // "error_code", else "error"
        std::optional<QString> description; // "error_description"
    };
    static inline const int callbackErrorTextLimit = 200; // characters shown and logged
    // Records the pending login method first, then asks the client; throws the client's error.
    QCoro::Task<QUrl> oauthSignInURL(HostedAuthClient::Provider provider, HostedAuthClient::QueryItems queryParams);
    QCoro::Task<void> signInWithApple();
    QCoro::Task<void> signInWithGoogle();
    static std::optional<OAuthCallbackError> oauthCallbackError(const QUrl &url);
    // True when the callback URL carried an error, which it has then shown and logged, or only
    // logged when no sign-in of ours is under way. Decides once the stored session and code
    // verifier have been read.
    QCoro::Task<bool> handleOAuthCallbackError(QUrl url);
    QCoro::Task<void> handleOAuthCallback(QString code);

    // E-mail sign-in and sign-up; the arguments are used as passed.
    QCoro::Task<std::optional<CheckUserResult>> checkUserExists(QString email);
    // True when the service accepted the sign-up, with a session or with a confirmation mail.
    QCoro::Task<bool> signUpWithEmail(QString email, QString password, QString fullName);
    QCoro::Task<void> signInWithEmail(QString email, QString password);
    QCoro::Task<bool> resetPassword(QString email);
    QCoro::Task<bool> resendConfirmationEmail(QString email);

    // The profile, from the current user's metadata.
    std::optional<QString> displayName() const;
    QCoro::Task<bool> updateProfileName(QString firstName, QString lastName);

    // Sign-out on this device, and deletion of the account.
    QCoro::Task<void> signOut();
    QCoro::Task<bool> deleteAccount();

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
    // Takes the answer of a user update only while the session still belongs to that account.
    void takeUpdatedUser(const AuthUser &updated, const char *source);

    QCoro::Task<void> signInWithProvider(HostedAuthClient::Provider provider);
    enum class AccountEmail { PasswordReset, SignUpConfirmation };
    QCoro::Task<bool> requestAccountEmail(QString email, AccountEmail mail);
    // The sign-in is done: the session, the user and the crash-report user set.
    void adoptSignIn(const AuthSession &session);
    QCoro::Task<void> adoptGuestHistory(QUuid guest, QUuid account);
    // A failed operation: reported, then shown as the prefix and the error's description.
    void failAuthOperation(
        const PlatformError &error, const QString &provider, const QString &stage, const QString &messagePrefix);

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
    SignInServices m_services;
    bool m_lastSignedIn = false;
    bool m_lastNeedsSignIn = true;
    bool m_lastActionInProgress = false;
};

} // namespace lirwen
