#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace lirwen {

class AuthenticationManager;

// The steps of the e-mail sign-in flow, in the order of the flow.
enum class EmailAuthStep { NotVerified, SignIn, SignUp, ConfirmationSent, ResetPassword, ResetSent };

// The focusable fields of the e-mail forms.
enum class AuthFormField { Email, Password, FullName };

// What continuing with an address led to.
struct EmailContinueOutcome {
    enum class Kind {
        Failed, // the check gave no answer; the model is unchanged
        Form, // step now names the form to show
        OtherProvider, // the account signs in another way; step is unchanged
    };
    Kind kind = Kind::Failed;
    QString provider; // the backend's word, for OtherProvider

    friend bool operator==(const EmailContinueOutcome &, const EmailContinueOutcome &) = default;
};

// The state of the e-mail part of a sign-in screen: the step shown and the fields typed so
// far. The address is always held trimmed of blanks and lower-cased. Network work and error
// messages belong to the AuthenticationManager. GUI thread.
class EmailAuthViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(lirwen::EmailAuthStep step READ step WRITE setStep NOTIFY stepChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString fullName READ fullName WRITE setFullName NOTIFY fullNameChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(bool canCreateAccount READ canCreateAccount NOTIFY canCreateAccountChanged)

public:
    static constexpr int minimumPasswordLength = 6;

    explicit EmailAuthViewModel(
        QString email = QString(), EmailAuthStep step = EmailAuthStep::SignIn, QObject *parent = nullptr);

    EmailAuthStep step() const { return m_step; }
    const QString &email() const { return m_email; }
    const QString &password() const { return m_password; }
    const QString &fullName() const { return m_fullName; }
    QString subtitle() const;
    bool canCreateAccount() const;

    void setStep(EmailAuthStep step);
    void setEmail(const QString &email);
    void setPassword(const QString &password);
    void setFullName(const QString &fullName);

    // Asks the manager whether the address has an account and moves to the form that fits.
    QCoro::Task<EmailContinueOutcome> continueWithEmail(AuthenticationManager &authManager);
    // The manager's sign-up with the fields as held; its answer.
    QCoro::Task<bool> createAccount(AuthenticationManager &authManager);

    // Trimmed of spaces and tabs (not line breaks) and lower-cased.
    static QString normalizedEmail(const QString &email);

signals:
    void stepChanged();
    void emailChanged();
    void passwordChanged();
    void fullNameChanged();
    void subtitleChanged();
    void canCreateAccountChanged();

private:
    // Runs a change and notifies the derived values that it changed.
    template <typename Change> void updating(Change &&change);
    // Stores a changed value, notifying it and the derived values that changed with it.
    template <typename T> void assign(T &field, const T &value, void (EmailAuthViewModel::*changed)());

    EmailAuthStep m_step;
    QString m_email;
    QString m_password;
    QString m_fullName;
};

} // namespace lirwen
