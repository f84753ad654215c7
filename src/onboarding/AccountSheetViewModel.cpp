#include "onboarding/AccountSheetViewModel.h"

#include "account/AuthenticationManager.h"
#include "onboarding/AuthenticationViewModel.h"

namespace lirwen {

AccountSheetViewModel::AccountSheetViewModel(SignInContext context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_wasSignedIn(context.auth.isSignedIn())
    , m_authentication(new AuthenticationViewModel(context, true, {}, this))
{
    // Looked at once the manager's writes have landed: a guest session is briefly "signed in"
    // between its session and its user record.
    connect(
        &context.auth, &AuthenticationManager::isSignedInChanged, this,
        [this] {
            const bool signedIn = m_context.auth.isSignedIn();
            const bool becameSignedIn = signedIn && !m_wasSignedIn;
            m_wasSignedIn = signedIn;
            if (becameSignedIn && m_isOpen)
                close();
        },
        Qt::QueuedConnection);
}

void AccountSheetViewModel::open()
{
    if (m_isOpen)
        return;
    // A new sign-in screen, from its first step, each time.
    AuthenticationViewModel *previous = m_authentication;
    m_authentication = new AuthenticationViewModel(m_context, true, {}, this);
    // The screen's view restores the address only for the model it was built with.
    m_authentication->restoreLastEmail();
    emit authenticationChanged();
    if (previous)
        previous->deleteLater();
    m_isOpen = true;
    emit isOpenChanged();
}

void AccountSheetViewModel::close()
{
    if (m_isOpen) {
        m_isOpen = false;
        emit isOpenChanged();
    }
    m_context.auth.setErrorMessage(std::nullopt);
}

} // namespace lirwen
