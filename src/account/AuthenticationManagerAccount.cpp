// The account operations of AuthenticationManager: the profile name, sign-out and account
// deletion.
#include "account/AccountAppHooks.h"
#include "account/AuthenticationManager.h"
#include "app/ProductAnalytics.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/TaskAttempt.h"
#include "platform/UnicodeText.h"

#include <QPointer>

namespace lirwen {

using namespace Qt::StringLiterals;

namespace {

const QString &category = LogCategory::auth;
const QString unknownProvider = u"unknown"_s;

// A metadata member as trimmed text; empty when absent or not a string.
QString trimmedMember(const QJsonObject &metadata, const QString &key)
{
    const QJsonValue value = metadata.value(key);
    return value.isString() ? UnicodeText::trimmed(value.toString()) : QString();
}

QString joinedName(const QString &first, const QString &last)
{
    QStringList parts;
    for (const QString &part : { first, last })
        if (!part.isEmpty())
            parts << part;
    return parts.join(u' ');
}

} // namespace

// MARK: profile

std::optional<QString> AuthenticationManager::displayName() const
{
    if (!m_currentUser)
        return std::nullopt;
    const QJsonObject &metadata = m_currentUser->userMetadata;
    if (const QString full = trimmedMember(metadata, u"full_name"_s); !full.isEmpty())
        return full;
    if (const QString joined
        = joinedName(trimmedMember(metadata, u"first_name"_s), trimmedMember(metadata, u"last_name"_s));
        !joined.isEmpty())
        return joined;
    if (const QString name = trimmedMember(metadata, u"name"_s); !name.isEmpty())
        return name;
    return std::nullopt;
}

QCoro::Task<bool> AuthenticationManager::updateProfileName(QString firstName, QString lastName)
{
    QPointer<AuthenticationManager> self(this);
    const QString first = UnicodeText::trimmed(firstName);
    const QString last = UnicodeText::trimmed(lastName);
    const QString full = joinedName(first, last);
    setErrorMessage(std::nullopt);
    const QJsonObject metadata { { u"first_name"_s, first }, { u"last_name"_s, last }, { u"full_name"_s, full },
        { u"name"_s, full } };

    TaskAttempt<AuthUser> updatedAttempt = co_await attempt(m_supabase->updateUser(metadata));
    std::optional<AuthUser> updated = std::move(updatedAttempt.value);
    const std::exception_ptr failure = updatedAttempt.failure;
    if (!self)
        co_return false;
    if (!updated) {
        const PlatformError error = platformError(failure);
        failAuthOperation(error, u"profile"_s, u"update_name"_s, u"Failed to save profile: "_s);
        co_return false;
    }
    // A user who signed out or switched accounts meanwhile keeps the current record.
    takeUpdatedUser(*updated, "updateProfileName(firstName:lastName:)");
    co_return true;
}

// MARK: sign-out and account deletion

QCoro::Task<void> AuthenticationManager::signOut()
{
    QPointer<AuthenticationManager> self(this);
    if (m_services.appHooks)
        m_services.appHooks->resetForSignOut();
    const bool wasAwaitingSignInChoice = m_isAwaitingSignInChoice;
    if (m_currentUser && !m_currentUser->isAnonymous)
        setAwaitingSignInChoice(true);

    const TaskFailure ended = co_await attempt(m_supabase->signOut(HostedAuthClient::SignOutScope::Local));
    const std::exception_ptr failure = ended.failure;
    if (!self)
        co_return;
    if (failure) {
        // The client ends the session in memory first: what failed here is the Keychain.
        setAwaitingSignInChoice(wasAwaitingSignInChoice);
        const PlatformError error = platformError(failure);
        failAuthOperation(error, unknownProvider, u"sign_out"_s, u"Failed to sign out: "_s);
        co_return;
    }
    setSession(std::nullopt);
    setCurrentUser(std::nullopt);
    Log::info("signOut()", u"Successfully signed out"_s, category);
    updateCrashReportUser(std::nullopt);
    if (m_services.notifications)
        m_services.notifications->post(Notifications::openMainWindow);
}

QCoro::Task<bool> AuthenticationManager::deleteAccount()
{
    QPointer<AuthenticationManager> self(this);
    const std::optional<QString> token = co_await getValidAccessToken();
    if (!self)
        co_return false;
    if (!token) {
        setErrorMessage(u"Not authenticated. Please sign in again."_s);
        co_return false;
    }

    const TaskFailure ended = co_await attempt(m_apiClient.deleteAccount(*token));
    std::exception_ptr failure = ended.failure;
    if (!self)
        co_return false;
    if (failure) {
        const PlatformError error = platformError(failure);
        failAuthOperation(error, unknownProvider, u"delete_account"_s, u"Failed to delete account: "_s);
        co_return false;
    }

    // From here on the account is gone at the backend, so the deletion has succeeded.
    if (AccountAppHooks *hooks = m_services.appHooks) {
        try {
            co_await hooks->eraseLocalHistory();
        } catch (const std::exception &e) {
            Log::error("deleteAccount()", u"Local history could not be erased"_s, category,
                { { u"error"_s, QString::fromUtf8(e.what()) } });
        }
        if (!self)
            co_return true;
    }
    const TaskFailure signedOut = co_await attempt(m_supabase->signOut(HostedAuthClient::SignOutScope::Global));
    failure = signedOut.failure;
    if (!self)
        co_return true;
    if (failure) {
        // No session of the deleted account may come back at the next launch: end it here
        // once more, which removes the Keychain item unless the Keychain still fails.
        const PlatformError error = platformError(failure);
        reportAuthError(error, unknownProvider, u"delete_account"_s);
        Log::error("deleteAccount()", u"Sign-out after account deletion failed"_s, category,
            { { u"error"_s, fullDescription(error) } });
        try {
            co_await m_supabase->signOut(HostedAuthClient::SignOutScope::Local);
        } catch (const std::exception &e) {
            Log::error("deleteAccount()", u"Local session of the deleted account could not be removed"_s, category,
                { { u"error"_s, QString::fromUtf8(e.what()) } });
        }
        if (!self)
            co_return true;
    }
    setSession(std::nullopt);
    setCurrentUser(std::nullopt);
    setAwaitingSignInChoice(true);
    Log::info("deleteAccount()", u"Account deleted successfully"_s, category);
    ProductAnalytics::capture(u"auth_account_deleted"_s);
    co_return true;
}

} // namespace lirwen
