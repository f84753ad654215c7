#include "account/AuthorizationManager.h"

#include "account/AuthenticationManager.h"
#include "account/GlobalShortcutControl.h"
#include "app/PermissionChecker.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QPointer>

namespace lirwen {

namespace {

const QString &category = LogCategory::auth;
AuthorizationManager *g_shared = nullptr;

QCoro::Task<void> detachHistory(AuthorizationManager::HistorySwitch switchHistory)
{
    try {
        co_await switchHistory(std::nullopt, false);
    } catch (const std::exception &e) {
        Log::error("handleUserSignedOut()", QStringLiteral("History reset failed"), category,
            { { QStringLiteral("error"), QString::fromUtf8(e.what()) } });
    }
}

} // namespace

AuthorizationManager::AuthorizationManager(AuthenticationManager &authentication, PermissionChecker &permissionChecker,
    UserDefaults &defaults, HistorySwitch switchHistory, std::function<void()> resetForSignOut,
    GlobalShortcutControl &shortcuts, QObject *parent)
    : QObject(parent)
    , m_authentication(authentication)
    , m_permissionChecker(permissionChecker)
    , m_defaults(defaults)
    , m_switchHistory(std::move(switchHistory))
    , m_resetForSignOut(std::move(resetForSignOut))
    , m_shortcuts(&shortcuts)
{
    connect(
        &permissionChecker, &PermissionChecker::microphoneGrantedChanged, this, &AuthorizationManager::grantsChanged);
    connect(&permissionChecker, &PermissionChecker::accessibilityGrantedChanged, this,
        &AuthorizationManager::grantsChanged);
}

AuthorizationManager::~AuthorizationManager()
{
    if (g_shared == this)
        g_shared = nullptr;
}

AuthorizationManager *AuthorizationManager::shared()
{
    return g_shared;
}

void AuthorizationManager::setShared(AuthorizationManager *manager)
{
    g_shared = manager;
}

bool AuthorizationManager::isOnboardingComplete() const
{
    return onboardingCompletedSetting.read(m_defaults) && m_permissionChecker.microphoneGranted()
        && m_permissionChecker.accessibilityGranted();
}

void AuthorizationManager::enableShortcuts()
{
    // Installed once, however often a session is announced.
    if (m_shortcuts->shortcutsEnabled())
        return;
    m_shortcuts->setShortcutsEnabled(true);
    m_shortcuts->installShortcutHandlers();
}

void AuthorizationManager::grantsChanged()
{
    if (!m_permissionChecker.accessibilityGranted()) {
        // Keys can be neither watched nor posted without it; the microphone coming and going
        // (a sound server restarting) leaves them, the recorder tells of that itself.
        if (m_shortcuts->shortcutsEnabled()) {
            Log::notice(
                "grantsChanged()", QStringLiteral("Accessibility access went away, disabling shortcuts"), category);
            m_shortcuts->disableShortcuts();
        }
        return;
    }
    if (m_shortcuts->shortcutsEnabled() || !m_authentication.session() || !isOnboardingComplete())
        return;
    Log::info("grantsChanged()", QStringLiteral("Permissions granted after sign-in, enabling shortcuts"), category);
    enableShortcuts();
}

QCoro::Task<void> AuthorizationManager::handleUserAuthenticated()
{
    QPointer<AuthorizationManager> self(this);
    const std::optional<AuthUser> user = m_authentication.currentUser();
    const std::optional<QUuid> userID = user ? std::optional<QUuid>(user->id) : std::nullopt;
    co_await m_switchHistory(userID, user && user->isAnonymous);
    if (!self)
        co_return;
    if (isOnboardingComplete()) {
        Log::debug("handleUserAuthenticated()",
            QStringLiteral("User authenticated and onboarding complete, enabling shortcuts"), category);
        enableShortcuts();
    } else {
        Log::debug("handleUserAuthenticated()",
            QStringLiteral("User authenticated but onboarding not complete, shortcuts will be enabled later"),
            category);
    }
}

void AuthorizationManager::handleUserSignedOut()
{
    Log::info("handleUserSignedOut()", QStringLiteral("User signed out, disabling shortcuts"), category);
    m_shortcuts->disableShortcuts();
    m_resetForSignOut();
    detachHistory(m_switchHistory);
}

void AuthorizationManager::handleOnboardingCompleted()
{
    if (!m_authentication.session()) {
        Log::debug(
            "handleOnboardingCompleted()", QStringLiteral("Onboarding complete but user not authenticated"), category);
        return;
    }
    Log::debug("handleOnboardingCompleted()", QStringLiteral("Onboarding completed, enabling shortcuts"), category);
    enableShortcuts();
}

} // namespace lirwen
