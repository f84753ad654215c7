// The sign-in operations of AuthenticationManager: guest, browser (Apple, Google) and e-mail.
#include "account/AccountAppHooks.h"
#include "account/AuthenticationManager.h"
#include "account/EmailAddress.h"
#include "app/AppInfo.h"
#include "app/ProductAnalytics.h"
#include "app/SignInRecords.h"
#include "platform/Keychain.h"
#include "platform/Log.h"
#include "platform/RawQueryItems.h"
#include "platform/TaskAttempt.h"
#include "platform/UnicodeText.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "platform/UuidText.h"

#include <QPointer>
#include <QStringDecoder>

namespace lirwen {

// Not QStringLiteral: g++ 12 rejects its static array inside co_await expressions.
using namespace Qt::StringLiterals;

namespace {

const QString &category = LogCategory::auth;
const QString platformName = u"mac"_s;
const QString emailProvider = u"email"_s;
constexpr int minimumPasswordLength = 6;

// Keeps a loading flag set for the life of an operation's frame: every path, a thrown one
// included, ends with the flag false.
class LoadingFlag {
public:
    using Setter = void (AuthenticationManager::*)(bool);
    LoadingFlag(AuthenticationManager *manager, Setter setter)
        : m_manager(manager)
        , m_setter(setter)
    {
        (manager->*setter)(true);
    }
    ~LoadingFlag()
    {
        if (m_manager)
            (m_manager.data()->*m_setter)(false);
    }
    LoadingFlag(const LoadingFlag &) = delete;
    LoadingFlag &operator=(const LoadingFlag &) = delete;

private:
    QPointer<AuthenticationManager> m_manager;
    Setter m_setter;
};

struct ProviderValues {
    QString word;
    LoadingFlag::Setter loading;
    QString errorPrefix;
    QString errorLogMessage;
    QString successLogMessage;
    const char *site;
    HostedAuthClient::QueryItems queryParams;
};

ProviderValues valuesOf(HostedAuthClient::Provider provider)
{
    if (provider == HostedAuthClient::Provider::Google)
        return { u"google"_s, &AuthenticationManager::setGoogleAuthLoading, u"Failed to start Google sign in: "_s,
            u"Google OAuth error"_s, u"Opened Google Sign In via Supabase"_s, "signInWithGoogle()",
            { { u"prompt"_s, u"consent"_s } } };
    return { u"apple"_s, &AuthenticationManager::setAppleAuthLoading, u"Failed to start Apple sign in: "_s,
        u"Apple OAuth error"_s, u"Opened Apple Sign In via Supabase"_s, "signInWithApple()", {} };
}

// Outside text from the callback URL: control characters dropped, at most the limit in
// characters with "…" marking a cut.
QString shownCallbackText(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control)
            clean.append(c);
    if (UnicodeText::graphemeCount(clean) <= AuthenticationManager::callbackErrorTextLimit)
        return clean;
    return UnicodeText::graphemePrefix(clean, AuthenticationManager::callbackErrorTextLimit) + u"…"_s;
}

// The failure path shared by the e-mail operations: reported, shown, logged.
void failEmailOperation(AuthenticationManager &manager, const PlatformError &error, const QString &stage,
    const QString &message, const QString &logLine, const char *site)
{
    AuthenticationManager::reportAuthError(error, emailProvider, stage);
    manager.setErrorMessage(message);
    Log::error(site, logLine, category, { { u"error"_s, AuthenticationManager::fullDescription(error) } });
}

QVariantMap emailProperties()
{
    return { { u"provider"_s, emailProvider } };
}

} // namespace

QString AuthenticationManager::fullDescription(const PlatformError &error)
{
    return u"%1 (%2 %3)"_s.arg(error.localizedDescription, error.domain).arg(error.code);
}

void AuthenticationManager::reportAuthError(const PlatformError &error, const QString &provider, const QString &stage)
{
    CrashReporting::captureError(
        error, [&](CrashReportScope &scope) { configureAuthErrorScope(scope, provider, stage, error); });
}

void AuthenticationManager::failAuthOperation(
    const PlatformError &error, const QString &provider, const QString &stage, const QString &messagePrefix)
{
    reportAuthError(error, provider, stage);
    setErrorMessage(messagePrefix + error.localizedDescription);
}

void AuthenticationManager::adoptSignIn(const AuthSession &session)
{
    setSession(session);
    setCurrentUser(session.user);
    updateCrashReportUser(session.user);
}

QCoro::Task<void> AuthenticationManager::adoptGuestHistory(QUuid guest, QUuid account)
{
    AccountAppHooks *hooks = m_services.appHooks;
    if (!hooks)
        co_return;
    try {
        co_await hooks->adoptGuestHistory(guest, account);
    } catch (const std::exception &e) {
        Log::error("adoptGuestHistory(from:to:)", u"Guest history could not be adopted"_s, category,
            { { u"error"_s, QString::fromUtf8(e.what()) } });
    }
}

// MARK: guest session

QString AuthenticationManager::guestDeviceKeychainService(const AppInfo &info)
{
    const QString bundleIdentifier = info.bundleIdentifier();
    if (bundleIdentifier == QLatin1String("Unknown"))
        return fallbackGuestDeviceKeychainService;
    return bundleIdentifier + u".guest-device"_s;
}

QCoro::Task<void> AuthenticationManager::continueWithoutAccount()
{
    QPointer<AuthenticationManager> self(this);
    setErrorMessage(std::nullopt);
    co_await startGuestSession();
    if (!self)
        co_return;
    if (!m_session)
        setErrorMessage(u"Couldn't continue without an account. Check your connection and try again."_s);
    else
        setAwaitingSignInChoice(false);
}

QCoro::Task<void> AuthenticationManager::startGuestSession()
{
    QPointer<AuthenticationManager> self(this);
    // The three tests and the flag follow each other with no suspension in between.
    if (m_session || m_isInitializingSession || m_isStartingGuestSession)
        co_return;
    LoadingFlag starting(this, &AuthenticationManager::setStartingGuestSession);

    std::optional<QString> deviceID = co_await readGuestDeviceID();
    if (!self)
        co_return;
    if (!deviceID) {
        deviceID = UuidText::of(QUuid::createUuid());
        co_await storeGuestDeviceID(*deviceID);
        if (!self)
            co_return;
    }

    const QJsonObject metadata { { u"device_id"_s, *deviceID }, { u"signup_platform"_s, platformName } };
    TaskAttempt<AuthSession> sessionAttempt = co_await attempt(m_supabase->signInAnonymously(metadata));
    std::optional<AuthSession> session = std::move(sessionAttempt.value);
    const std::exception_ptr failure = sessionAttempt.failure;
    if (!self)
        co_return;
    if (!session) {
        const PlatformError error = platformError(failure);
        reportAuthError(error, u"anonymous"_s, u"sign_in_anonymously"_s);
        Log::error("startGuestSession()", u"Failed to start guest session"_s, category,
            { { u"error"_s, fullDescription(error) } });
        co_return;
    }
    adoptSignIn(*session);
    ProductAnalytics::capture(u"guest_started"_s);
    Log::info("startGuestSession()", u"Guest session started"_s, category);
}

QCoro::Task<std::optional<QString>> AuthenticationManager::readGuestDeviceID()
{
    Keychain *keychain = m_services.keychain;
    if (!keychain)
        co_return std::nullopt;
    const QString service = m_services.guestDeviceKeychainService;
    const KeychainResult result = co_await keychain->read(service, guestDeviceAccount);
    if (!result.ok() || result.data.isEmpty())
        co_return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(result.data);
    if (decoder.hasError() || text.isEmpty())
        co_return std::nullopt;
    co_return text;
}

QCoro::Task<void> AuthenticationManager::storeGuestDeviceID(QString identifier)
{
    Keychain *keychain = m_services.keychain;
    if (!keychain) {
        Log::error("storeGuestDeviceID(_:)", u"Guest device identifier not stored: no Keychain"_s, category);
        co_return;
    }
    const QString service = m_services.guestDeviceKeychainService;
    const KeychainResult result = co_await keychain->write(service, guestDeviceAccount, identifier.toUtf8());
    if (!result.ok())
        Log::error("storeGuestDeviceID(_:)", u"Guest device identifier not stored"_s, category,
            { { u"error"_s, result.errorMessage } });
}

// MARK: browser sign-in

QCoro::Task<QUrl> AuthenticationManager::oauthSignInURL(
    HostedAuthClient::Provider provider, HostedAuthClient::QueryItems queryParams)
{
    SignInRecords(m_defaults).storePendingLoginMethod(rawValue(provider));
    const QUrl redirect = m_oauthRedirectURL;
    co_return co_await m_supabase->signInURL(provider, redirect, std::move(queryParams));
}

QCoro::Task<void> AuthenticationManager::signInWithApple()
{
    co_await signInWithProvider(HostedAuthClient::Provider::Apple);
}

QCoro::Task<void> AuthenticationManager::signInWithGoogle()
{
    co_await signInWithProvider(HostedAuthClient::Provider::Google);
}

QCoro::Task<void> AuthenticationManager::signInWithProvider(HostedAuthClient::Provider provider)
{
    QPointer<AuthenticationManager> self(this);
    const ProviderValues values = valuesOf(provider);
    // The flag covers building and opening the address, not the time spent in the browser.
    LoadingFlag loading(this, values.loading);
    setErrorMessage(std::nullopt);
    ProductAnalytics::capture(u"auth_sign_in_started"_s, QVariantMap { { u"provider"_s, values.word } });

    TaskAttempt<QUrl> urlAttempt = co_await attempt(oauthSignInURL(provider, values.queryParams));
    std::optional<QUrl> url = std::move(urlAttempt.value);
    const std::exception_ptr failure = urlAttempt.failure;
    if (!self)
        co_return;
    if (!url) {
        const PlatformError error = platformError(failure);
        failAuthOperation(error, values.word, u"start_oauth"_s, values.errorPrefix);
        Log::error(values.site, values.errorLogMessage, category, { { u"error"_s, fullDescription(error) } });
        co_return;
    }
    // No browser took the address: said, not left as a sign-in that never comes back.
    if (m_services.urlOpener && !m_services.urlOpener->openUrl(*url)) {
        const PlatformError error { u"LirwenAuthBrowser"_s, 1, u"No web browser could open the sign-in page."_s };
        failAuthOperation(error, values.word, u"open_browser"_s, values.errorPrefix);
        Log::error(values.site, values.errorLogMessage, category, { { u"error"_s, fullDescription(error) } });
        co_return;
    }
    // The address carries the code challenge only; the verifier stays with the client.
    Log::info(values.site, values.successLogMessage, category, { { u"url"_s, url->toString(QUrl::FullyEncoded) } });
}

std::optional<AuthenticationManager::OAuthCallbackError> AuthenticationManager::oauthCallbackError(const QUrl &url)
{
    if (!url.isValid())
        return std::nullopt;
    const RawQueryItems items = RawQueryItems::ofQueryAndFragment(url);
    const std::optional<QString> error = items.value(u"error"_s);
    const std::optional<QString> errorCode = items.value(u"error_code"_s);
    if (!error && !errorCode)
        return std::nullopt;
    return OAuthCallbackError { errorCode ? errorCode : error, items.value(u"error_description"_s) };
}

QCoro::Task<bool> AuthenticationManager::handleOAuthCallbackError(QUrl url)
{
    const auto callbackError = oauthCallbackError(url);
    if (!callbackError)
        co_return false;
    const QString code = shownCallbackText(callbackError->code.value_or(QString()));
    // Whether a sign-in is under way is known only once the stored verifier has been read:
    // a link that starts the program comes before the keyring has answered.
    QPointer<AuthenticationManager> self(this);
    const TaskFailure loading = co_await attempt(m_supabase->ensureLoaded());
    if (!self || loading.failure)
        co_return true;
    // Any local program may send one: without a sign-in of ours under way it says nothing.
    if (!m_defaults.contains(SignInRecords::pendingLoginMethodKey) && !m_supabase->hasPendingCodeFlow()) {
        Log::notice("handleOAuthCallbackError(_:)", u"Ignored an OAuth error callback with no sign-in pending"_s,
            category, { { u"error_code"_s, code } });
        co_return true;
    }
    SignInRecords(m_defaults).removePendingLoginMethod();
    const std::optional<QString> description = callbackError->description
        ? std::optional<QString>(shownCallbackText(*callbackError->description))
        : std::nullopt;
    setErrorMessage(u"Sign in failed: "_s + description.value_or(code));
    Log::error("handleOAuthCallbackError(_:)", u"OAuth callback returned an error"_s, category,
        { { u"error_code"_s, code }, { u"error_description"_s, description.value_or(u"nil"_s) } });
    co_return true;
}

QCoro::Task<void> AuthenticationManager::handleOAuthCallback(QString code)
{
    QPointer<AuthenticationManager> self(this);
    co_await waitUntilSessionInitialized();
    if (!self)
        co_return;

    std::optional<QUuid> guest;
    if (m_currentUser && m_currentUser->isAnonymous)
        guest = m_currentUser->id;
    const std::optional<QString> pendingLoginMethod = m_defaults.stringValue(SignInRecords::pendingLoginMethodKey);

    TaskAttempt<AuthSession> sessionAttempt = co_await attempt(m_supabase->exchangeCodeForSession(code));
    std::optional<AuthSession> session = std::move(sessionAttempt.value);
    const std::exception_ptr failure = sessionAttempt.failure;
    if (!self)
        co_return;
    if (!session) {
        // A guest stays the guest; the pending records stay for another try.
        const PlatformError error = platformError(failure);
        failAuthOperation(error, u"oauth"_s, u"callback_exchange"_s, u"Sign in failed: "_s);
        Log::error("handleOAuthCallback(code:)", u"OAuth callback error"_s, category,
            { { u"error"_s, fullDescription(error) } });
        co_return;
    }

    adoptSignIn(*session);
    const AuthUser user = session->user;
    const bool convertsGuest = guest && !user.isAnonymous;
    bool completesGuestEmailSignup = false;
    if (convertsGuest && *guest != user.id) {
        completesGuestEmailSignup = SignInRecords(m_defaults).consumePendingGuestEmailSignup(*guest, user.email);
        co_await adoptGuestHistory(*guest, user.id);
        if (!self)
            co_return;
        if (completesGuestEmailSignup)
            SignInRecords(m_defaults).recordLastLogin(emailProvider, user.email);
        else
            SignInRecords(m_defaults).finalizePendingLoginMethod();
    } else {
        SignInRecords(m_defaults).finalizePendingLoginMethod();
    }

    ProductAnalytics::capture(u"auth_oauth_callback_completed"_s, authAnalyticsProperties(user));
    if (convertsGuest) {
        const QString provider = completesGuestEmailSignup ? emailProvider : pendingLoginMethod.value_or(u"unknown"_s);
        ProductAnalytics::capture(u"guest_converted"_s, QVariantMap { { u"provider"_s, provider } });
    }
    co_await recordSignupPlatformIfNeeded(user, guest.has_value());
    if (!self)
        co_return;
    if (m_services.appHooks)
        m_services.appHooks->bringApplicationToFront();
    Log::info("handleOAuthCallback(code:)", u"OAuth sign in successful"_s, category,
        { { u"user_email"_s, user.email.value_or(u"unknown"_s) } });
}

// MARK: e-mail sign-in and sign-up

QCoro::Task<std::optional<CheckUserResult>> AuthenticationManager::checkUserExists(QString email)
{
    QPointer<AuthenticationManager> self(this);
    LoadingFlag loading(this, &AuthenticationManager::setEmailAuthLoading);
    setErrorMessage(std::nullopt);
    if (email.isEmpty()) {
        setErrorMessage(u"Please enter an email address."_s);
        co_return std::nullopt;
    }
    if (!isValidEmail(email)) {
        setErrorMessage(u"Please enter a valid email address."_s);
        co_return std::nullopt;
    }

    TaskAttempt<CheckUserResult> resultAttempt = co_await attempt(m_apiClient.checkUser(email));
    std::optional<CheckUserResult> result = std::move(resultAttempt.value);
    const std::exception_ptr failure = resultAttempt.failure;
    if (!self)
        co_return std::nullopt;
    if (!result) {
        failEmailOperation(*this, platformError(failure), u"check_user_exists"_s,
            u"Unable to verify email. Please try again."_s, u"Check user exists error"_s, "checkUserExists(email:)");
        co_return std::nullopt;
    }
    if (result->exists) {
        Log::debug("checkUserExists(email:)", u"Existing user detected"_s, category,
            { { u"email"_s, email }, { u"provider"_s, result->provider.value_or(u"unknown"_s) },
                { u"verified"_s, result->verified.value_or(false) ? u"true"_s : u"false"_s } });
    } else {
        Log::debug("checkUserExists(email:)", u"New user detected"_s, category, { { u"email"_s, email } });
    }
    co_return result;
}

QCoro::Task<bool> AuthenticationManager::signUpWithEmail(QString email, QString password, QString fullName)
{
    QPointer<AuthenticationManager> self(this);
    LoadingFlag loading(this, &AuthenticationManager::setEmailAuthLoading);
    setErrorMessage(std::nullopt);
    SignInRecords(m_defaults).removePendingLoginMethod();
    ProductAnalytics::capture(u"auth_sign_up_started"_s, emailProperties());

    // Checked as typed: blanks count as characters, and the address format is the service's.
    std::optional<QString> refusal;
    if (email.isEmpty())
        refusal = u"Please enter an email address."_s;
    else if (fullName.isEmpty())
        refusal = u"Please enter your name."_s;
    else if (password.isEmpty())
        refusal = u"Please enter a password."_s;
    else if (UnicodeText::graphemeCount(password) < minimumPasswordLength)
        refusal = u"Password must be at least 6 characters."_s;
    if (refusal) {
        setErrorMessage(refusal);
        co_return false;
    }

    const std::optional<AuthUser> guest
        = m_currentUser && m_currentUser->isAnonymous ? m_currentUser : std::optional<AuthUser>();
    QJsonObject metadata { { u"full_name"_s, fullName }, { u"signup_platform"_s, platformName } };
    if (guest)
        metadata.insert(u"signup_from_guest"_s, true);

    const QUrl redirect = m_oauthRedirectURL;
    TaskAttempt<HostedAuthClient::SignUpResult> resultAttempt
        = co_await attempt(m_supabase->signUp(email, password, metadata, redirect));
    std::optional<HostedAuthClient::SignUpResult> result = std::move(resultAttempt.value);
    const std::exception_ptr failure = resultAttempt.failure;
    if (!self)
        co_return false;
    if (!result) {
        const PlatformError error = platformError(failure);
        failEmailOperation(*this, error, u"sign_up"_s, u"Sign up failed: "_s + error.localizedDescription,
            u"Sign up error"_s, "signUpWithEmail(email:password:fullName:)");
        co_return false;
    }

    if (guest)
        SignInRecords(m_defaults).storePendingGuestEmailSignup(guest->id, email);
    SignInRecords(m_defaults).recordLastLogin(emailProvider, email);
    QVariantMap completed { { u"provider"_s, emailProvider }, { u"is_guest_signup"_s, guest.has_value() } };
    if (!result->session) {
        Log::info("signUpWithEmail(email:password:fullName:)", u"Sign up successful, confirmation email sent"_s,
            category, { { u"email"_s, email } });
        completed.insert(u"email_verification_required"_s, true);
        ProductAnalytics::capture(u"auth_sign_up_completed"_s, completed);
        co_return true;
    }

    adoptSignIn(*result->session);
    const AuthUser user = result->session->user;
    if (guest && SignInRecords(m_defaults).consumePendingGuestEmailSignup(guest->id, user.email)) {
        co_await adoptGuestHistory(guest->id, user.id);
        if (!self)
            co_return true;
    }
    completed.insert(u"email_verification_required"_s, false);
    ProductAnalytics::capture(u"auth_sign_up_completed"_s, completed);
    Log::info("signUpWithEmail(email:password:fullName:)", u"Sign up successful!"_s, category);
    co_return true;
}

QCoro::Task<void> AuthenticationManager::signInWithEmail(QString email, QString password)
{
    QPointer<AuthenticationManager> self(this);
    LoadingFlag loading(this, &AuthenticationManager::setEmailAuthLoading);
    setErrorMessage(std::nullopt);
    SignInRecords(m_defaults).removePendingLoginMethod();
    ProductAnalytics::capture(u"auth_sign_in_started"_s, emailProperties());
    if (email.isEmpty()) {
        setErrorMessage(u"Please enter an email address."_s);
        co_return;
    }
    if (password.isEmpty()) {
        setErrorMessage(u"Please enter a password."_s);
        co_return;
    }

    const std::optional<AuthUser> guest
        = m_currentUser && m_currentUser->isAnonymous ? m_currentUser : std::optional<AuthUser>();
    TaskAttempt<AuthSession> sessionAttempt = co_await attempt(m_supabase->signInWithPassword(email, password));
    std::optional<AuthSession> session = std::move(sessionAttempt.value);
    const std::exception_ptr failure = sessionAttempt.failure;
    if (!self)
        co_return;
    if (!session) {
        // One text for every failure: wrong password, unknown or unconfirmed address, offline.
        failEmailOperation(*this, platformError(failure), u"sign_in"_s, u"Incorrect password. Please try again."_s,
            u"Sign in error"_s, "signInWithEmail(email:password:)");
        co_return;
    }

    adoptSignIn(*session);
    Log::info("signInWithEmail(email:password:)", u"Sign in successful!"_s, category);
    const AuthUser user = session->user;
    if (guest && guest->id != user.id) {
        if (SignInRecords(m_defaults).consumePendingGuestEmailSignup(guest->id, user.email))
            ProductAnalytics::capture(u"guest_converted"_s, emailProperties());
        co_await adoptGuestHistory(guest->id, user.id);
        if (!self)
            co_return;
    }
    SignInRecords(m_defaults).recordLastLogin(emailProvider, user.email ? user.email : email);
}

QCoro::Task<bool> AuthenticationManager::resetPassword(QString email)
{
    co_return co_await requestAccountEmail(std::move(email), AccountEmail::PasswordReset);
}

QCoro::Task<bool> AuthenticationManager::resendConfirmationEmail(QString email)
{
    co_return co_await requestAccountEmail(std::move(email), AccountEmail::SignUpConfirmation);
}

// Neither mail passes the redirect address, removes the pending login method or looks for a guest.
QCoro::Task<bool> AuthenticationManager::requestAccountEmail(QString email, AccountEmail mail)
{
    QPointer<AuthenticationManager> self(this);
    const bool reset = mail == AccountEmail::PasswordReset;
    const char *site = reset ? "resetPassword(email:)" : "resendConfirmationEmail(email:)";
    LoadingFlag loading(this, &AuthenticationManager::setEmailAuthLoading);
    setErrorMessage(std::nullopt);
    if (email.isEmpty()) {
        setErrorMessage(u"Please enter an email address."_s);
        co_return false;
    }
    QCoro::Task<void> request
        = reset ? m_supabase->resetPasswordForEmail(email) : m_supabase->resendSignUpConfirmation(email);
    const TaskFailure ended = co_await attempt(std::move(request));
    const std::exception_ptr failure = ended.failure;
    if (!self)
        co_return false;
    if (failure) {
        const PlatformError error = platformError(failure);
        if (reset)
            failEmailOperation(*this, error, u"reset_password"_s,
                u"Failed to send reset email: "_s + error.localizedDescription, u"Reset password error"_s, site);
        else
            failEmailOperation(*this, error, u"resend_confirmation"_s,
                u"Failed to send confirmation email: "_s + error.localizedDescription, u"Resend confirmation error"_s,
                site);
        co_return false;
    }
    Log::debug(site, reset ? u"Password reset email sent"_s : u"Confirmation email resent"_s, category,
        { { u"email"_s, email } });
    co_return true;
}

} // namespace lirwen
