#pragma once

#include "account/EmailAuthViewModel.h"
#include "onboarding/AuthActivity.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace lirwen {

class AuthenticationManager;

// The e-mail forms of a sign-in screen: which form shows, which field holds the caret, which
// buttons may be pressed, and the four account actions. Made afresh each time the screen
// enters its e-mail step; the form model is the screen's and outlives this object, so an
// action still running when the form goes finishes against the model alone.
class EmailAuthFormController final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by AuthenticationViewModel")
    Q_PROPERTY(QString step READ stepName NOTIFY stepChanged)
    Q_PROPERTY(QString email READ email NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString fullName READ fullName WRITE setFullName NOTIFY fullNameChanged)
    Q_PROPERTY(int focusedField READ focusedField WRITE setFocusedField NOTIFY focusedFieldChanged)
    Q_PROPERTY(bool signInEnabled READ signInEnabled NOTIFY passwordChanged)
    Q_PROPERTY(bool createAccountEnabled READ createAccountEnabled NOTIFY createAccountEnabledChanged)
    Q_PROPERTY(bool resetEnabled READ resetEnabled NOTIFY emailChanged)
    Q_PROPERTY(lirwen::AuthActivity *activity READ activity CONSTANT)
public:
    // Focus values as QML sees them: none, then AuthFormField's cases.
    static constexpr int noField = -1;

    EmailAuthFormController(AuthenticationManager &auth, AuthActivity &activity,
        std::shared_ptr<EmailAuthViewModel> model, std::function<void()> onBackToInitial, QObject *parent = nullptr);

    static QString stepName(EmailAuthStep step);
    QString stepName() const { return stepName(m_model->step()); }
    QString email() const { return m_model->email(); }
    QString password() const { return m_model->password(); }
    QString fullName() const { return m_model->fullName(); }
    void setPassword(const QString &password) { m_model->setPassword(password); }
    void setFullName(const QString &fullName) { m_model->setFullName(fullName); }
    // Written through the model's normalising setter (reset form).
    Q_INVOKABLE void setEmail(const QString &email) { m_model->setEmail(email); }

    int focusedField() const { return m_focusedField; }
    void setFocusedField(int field);

    bool signInEnabled() const;
    bool createAccountEnabled() const { return m_model->canCreateAccount(); }
    bool resetEnabled() const;
    AuthActivity *activity() const { return m_activity; }
    EmailAuthViewModel &model() const { return *m_model; }

    // The form came on screen: the caret goes to the password (sign-in) or the name (sign-up).
    Q_INVOKABLE void appeared();

    // Buttons: they are disabled while their condition fails, so they test nothing themselves.
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void createAccount();
    Q_INVOKABLE void sendResetLink();
    Q_INVOKABLE void resendConfirmation();
    Q_INVOKABLE void forgotPassword();
    Q_INVOKABLE void backToInitial();

    // Return in a field: submits only when the button's condition holds.
    Q_INVOKABLE void returnInPassword();
    Q_INVOKABLE void returnInFullName();
    Q_INVOKABLE void returnInResetEmail();

signals:
    void stepChanged();
    void emailChanged();
    void passwordChanged();
    void fullNameChanged();
    void focusedFieldChanged();
    void createAccountEnabledChanged();

private:
    QPointer<AuthenticationManager> m_auth;
    AuthActivity *m_activity;
    std::shared_ptr<EmailAuthViewModel> m_model;
    std::function<void()> m_onBackToInitial;
    int m_focusedField = noField;
};

} // namespace lirwen
