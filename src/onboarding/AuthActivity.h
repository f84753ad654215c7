#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class AuthenticationManager;

// The authentication manager's loading flags and error text as the sign-in views bind them:
// the controls lock while an action is under way, spinners follow their own flag.
class AuthActivity final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sign-in view models")
    Q_PROPERTY(bool inProgress READ inProgress NOTIFY changed)
    Q_PROPERTY(bool googleLoading READ googleLoading NOTIFY changed)
    Q_PROPERTY(bool appleLoading READ appleLoading NOTIFY changed)
    Q_PROPERTY(bool emailLoading READ emailLoading NOTIFY changed)
    Q_PROPERTY(bool guestLoading READ guestLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY changed)
public:
    explicit AuthActivity(AuthenticationManager &auth, QObject *parent = nullptr);

    bool inProgress() const;
    bool googleLoading() const;
    bool appleLoading() const;
    bool emailLoading() const;
    bool guestLoading() const;
    QString errorMessage() const;
    bool isSignedIn() const;

signals:
    void changed();

private:
    QPointer<AuthenticationManager> m_auth;
};

} // namespace lirwen
