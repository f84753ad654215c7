#pragma once

#include "onboarding/AuthenticationViewModel.h"
#include "onboarding/SignInContext.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// The account sheet of the main window and of the all-set screen: the sign-in screen in its
// sheet form, a fresh one at each opening. It closes itself when the user becomes signed in
// (a change, not the state at opening) and clears the manager's error at every close.
class AccountSheetViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by AppState or the onboarding flow")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    Q_PROPERTY(lirwen::AuthenticationViewModel *authentication READ authentication NOTIFY authenticationChanged)
public:
    explicit AccountSheetViewModel(SignInContext context, QObject *parent = nullptr);

    bool isOpen() const { return m_isOpen; }
    AuthenticationViewModel *authentication() const { return m_authentication; }

    Q_INVOKABLE void open();
    // The close button, Escape, or the presenter; a click outside keeps a half-filled form.
    Q_INVOKABLE void close();

signals:
    void isOpenChanged();
    void authenticationChanged();

private:
    SignInContext m_context;
    bool m_isOpen = false;
    bool m_wasSignedIn = false;
    QPointer<AuthenticationViewModel> m_authentication;
};

} // namespace lirwen
