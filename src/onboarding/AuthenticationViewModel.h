#pragma once

#include "account/EmailAuthViewModel.h"
#include "onboarding/AuthActivity.h"
#include "onboarding/EmailAuthFormController.h"
#include "onboarding/SignInContext.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace lirwen {

// The sign-in screen: its three steps (the choice of method, welcome back for an address of
// another provider, the e-mail forms), its texts, the last-used badge, and the account
// operations its buttons start. Account work and error texts belong to the manager.
class AuthenticationViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the onboarding flow, the account sheet or AppState")
    Q_PROPERTY(QString step READ stepName NOTIFY stepChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged)
    Q_PROPERTY(bool isSheet READ isSheet CONSTANT)
    Q_PROPERTY(bool offersGuest READ offersGuest CONSTANT)
    Q_PROPERTY(QString detectedProvider READ detectedProvider NOTIFY stepChanged)
    Q_PROPERTY(QString lastLoginMethod READ lastLoginMethod NOTIFY lastLoginMethodChanged)
    Q_PROPERTY(bool isEmailEntryExpanded READ isEmailEntryExpanded NOTIFY isEmailEntryExpandedChanged)
    Q_PROPERTY(QString email READ email NOTIFY emailChanged)
    Q_PROPERTY(int focusedField READ focusedField WRITE setFocusedField NOTIFY focusedFieldChanged)
    Q_PROPERTY(bool emailButtonEnabled READ emailButtonEnabled NOTIFY emailButtonChanged)
    Q_PROPERTY(QString emailButtonTitle READ emailButtonTitle NOTIFY emailButtonChanged)
    Q_PROPERTY(QString emailButtonTooltip READ emailButtonTooltip NOTIFY emailButtonChanged)
    Q_PROPERTY(bool hasLegalLinks READ hasLegalLinks CONSTANT)
    // A build without the sign-in service's address or key: the one line that says what is
    // missing and where it is set (empty otherwise); every way in stays disabled.
    Q_PROPERTY(QString serviceNotice READ serviceNotice CONSTANT)
    Q_PROPERTY(bool canSignIn READ canSignIn CONSTANT)
    Q_PROPERTY(lirwen::AuthActivity *activity READ activity CONSTANT)
    Q_PROPERTY(lirwen::EmailAuthFormController *emailForm READ emailForm NOTIFY emailFormChanged)
public:
    enum class AuthStep { Initial, WelcomeBackProvider, Email };

    static inline const QString lastLoginMethodKey = QStringLiteral("auth.lastLoginMethod");
    static inline const QString lastLoginEmailKey = QStringLiteral("auth.lastLoginEmail");

    // With no guest closure the screen offers no guest start (the sheet, the root view).
    AuthenticationViewModel(
        SignInContext context, bool isSheet, std::function<void()> onContinueWithoutAccount, QObject *parent = nullptr);
    ~AuthenticationViewModel() override;

    AuthStep step() const { return m_step; }
    static QString stepName(AuthStep step);
    QString stepName() const { return stepName(m_step); }
    QString title() const;
    QString subtitle() const;
    bool isSheet() const { return m_isSheet; }
    bool offersGuest() const { return !m_isSheet; }
    const QString &detectedProvider() const { return m_detectedProvider; }
    // "google", "apple" or "email" exactly as stored; anything else (other case, other type): empty.
    const QString &lastLoginMethod() const { return m_lastLoginMethod; }
    bool isEmailEntryExpanded() const { return m_isEmailEntryExpanded; }
    QString email() const { return m_emailModel->email(); }
    int focusedField() const { return m_focusedField; }
    void setFocusedField(int field);
    bool emailButtonEnabled() const;
    QString emailButtonTitle() const;
    QString emailButtonTooltip() const;
    bool hasLegalLinks() const { return m_termsURL.has_value() && m_privacyURL.has_value(); }
    const QString &serviceNotice() const { return m_serviceNotice; }
    bool canSignIn() const { return m_serviceNotice.isEmpty(); }
    AuthActivity *activity() const { return m_activity; }
    EmailAuthFormController *emailForm() const { return m_emailForm; }
    EmailAuthViewModel &emailModel() const { return *m_emailModel; }
    // The e-mail model shared with the forms and the running actions.
    const std::shared_ptr<EmailAuthViewModel> &sharedEmailModel() const { return m_emailModel; }

    // "google" → "Google": each word's first letter upper case, the rest lower case.
    static QString capitalizedWords(const QString &text);
    // A legal link only when it is an http(s) address.
    static std::optional<QUrl> legalLink(const std::optional<QUrl> &url);

    // Written through the e-mail model's normalising setter.
    Q_INVOKABLE void setEmail(const QString &email);
    Q_INVOKABLE void signInWithGoogle();
    Q_INVOKABLE void signInWithApple();
    Q_INVOKABLE void continueWithoutAccount();
    Q_INVOKABLE void openEmailEntry();
    // The open entry's button: it is disabled while the address is invalid.
    Q_INVOKABLE void submitEmail();
    // Return in the address field: only a valid address is submitted.
    Q_INVOKABLE void returnInEmail();
    Q_INVOKABLE void returnToInitialStep();
    // When the step area comes on screen: the last e-mail address, when that was the method.
    Q_INVOKABLE void restoreLastEmail();
    Q_INVOKABLE void openTermsOfService();
    Q_INVOKABLE void openPrivacyPolicy();

    // The outcome of an e-mail check, applied when the screen is still there.
    void applyEmailOutcome(const EmailContinueOutcome &outcome);
    void continueAfterGuestStart();

signals:
    void stepChanged();
    void textsChanged();
    void lastLoginMethodChanged();
    void isEmailEntryExpandedChanged();
    void emailChanged();
    void focusedFieldChanged();
    void emailButtonChanged();
    void emailFormChanged();

private:
    void setStep(AuthStep step);
    void readLastLoginMethod();

    SignInContext m_context;
    QString m_serviceNotice;
    bool m_isSheet;
    std::function<void()> m_onContinueWithoutAccount;
    AuthActivity *m_activity;
    std::shared_ptr<EmailAuthViewModel> m_emailModel;
    QPointer<EmailAuthFormController> m_emailForm;
    AuthStep m_step = AuthStep::Initial;
    QString m_detectedProvider;
    QString m_lastLoginMethod;
    bool m_isEmailEntryExpanded = false;
    int m_focusedField = -1;
    std::optional<QUrl> m_termsURL;
    std::optional<QUrl> m_privacyURL;
};

} // namespace lirwen
