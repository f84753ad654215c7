#pragma once

#include "account/AuthorizationHandling.h"
#include "platform/Setting.h"

#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

namespace lirwen {

class AuthenticationManager;
class GlobalShortcutControl;
class PermissionChecker;

// Switches the per-user parts of the application when a user signs in or out and when
// onboarding completes: the dictation history follows the account, and the global shortcuts
// are on only once onboarding and both grants are complete. Grants that arrive later (a sound
// server or accessibility bus started after the program) turn them on for a signed-in user;
// losing Accessibility turns them off. The history and the application state stand above
// this library, so they come in as callables. Main thread only.
class AuthorizationManager final : public QObject, public AuthorizationHandling {
    Q_OBJECT
public:
    // DictationHistory::setUser: the account's identifier (empty without an account) and the guest flag.
    using HistorySwitch = std::function<QCoro::Task<void>(std::optional<QUuid> userID, bool isGuest)>;

    // Set once the user finishes onboarding; the root view and the learn step read it too.
    static inline const Setting<bool> onboardingCompletedSetting { QStringLiteral("onboarding.completed"), false };

    AuthorizationManager(AuthenticationManager &authentication, PermissionChecker &permissionChecker,
        UserDefaults &defaults, HistorySwitch switchHistory, std::function<void()> resetForSignOut,
        GlobalShortcutControl &shortcuts, QObject *parent = nullptr);
    ~AuthorizationManager() override;

    // The one instance of the process, installed by the application state (null before).
    static AuthorizationManager *shared();
    static void setShared(AuthorizationManager *manager);

    // Another switch from now on (a test's recording one); the caller keeps it alive longer.
    void setShortcutControl(GlobalShortcutControl &shortcuts) { m_shortcuts = &shortcuts; }

    QCoro::Task<void> handleUserAuthenticated() override;
    void handleUserSignedOut() override;
    // Called by the onboarding right after it stored "onboarding.completed".
    void handleOnboardingCompleted();

    // "onboarding.completed" true (absent or not a Boolean: false) and both grants present.
    bool isOnboardingComplete() const;

private:
    void enableShortcuts();
    void grantsChanged();

    AuthenticationManager &m_authentication;
    PermissionChecker &m_permissionChecker;
    UserDefaults &m_defaults;
    HistorySwitch m_switchHistory;
    std::function<void()> m_resetForSignOut;
    GlobalShortcutControl *m_shortcuts;
};

} // namespace lirwen
