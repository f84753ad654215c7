#include "onboarding/AuthActivity.h"

#include "account/AuthenticationManager.h"

namespace lirwen {

AuthActivity::AuthActivity(AuthenticationManager &auth, QObject *parent)
    : QObject(parent)
    , m_auth(&auth)
{
    for (auto signal : { &AuthenticationManager::isAuthActionInProgressChanged,
             &AuthenticationManager::isGoogleAuthLoadingChanged, &AuthenticationManager::isAppleAuthLoadingChanged,
             &AuthenticationManager::isEmailAuthLoadingChanged, &AuthenticationManager::isStartingGuestSessionChanged,
             &AuthenticationManager::errorMessageChanged, &AuthenticationManager::isSignedInChanged })
        connect(&auth, signal, this, &AuthActivity::changed);
}

bool AuthActivity::inProgress() const
{
    return m_auth && m_auth->isAuthActionInProgress();
}
bool AuthActivity::googleLoading() const
{
    return m_auth && m_auth->isGoogleAuthLoading();
}
bool AuthActivity::appleLoading() const
{
    return m_auth && m_auth->isAppleAuthLoading();
}
bool AuthActivity::emailLoading() const
{
    return m_auth && m_auth->isEmailAuthLoading();
}
bool AuthActivity::guestLoading() const
{
    return m_auth && m_auth->isStartingGuestSession();
}
QString AuthActivity::errorMessage() const
{
    return m_auth ? m_auth->errorMessageText() : QString();
}
bool AuthActivity::isSignedIn() const
{
    return m_auth && m_auth->isSignedIn();
}

} // namespace lirwen
