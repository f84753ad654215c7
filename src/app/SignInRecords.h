#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>
#include <optional>

namespace lirwen {

class UserDefaults;

// Four small facts about sign-ins kept in the user defaults across restarts, sign-out and
// account deletion: how the user last signed in and with which e-mail address, which browser
// sign-in is under way, and a guest's e-mail sign-up waiting for its confirmation link.
class SignInRecords {
public:
    explicit SignInRecords(UserDefaults &defaults);

    static inline const QString lastLoginMethodKey = QStringLiteral("auth.lastLoginMethod");
    static inline const QString lastLoginEmailKey = QStringLiteral("auth.lastLoginEmail");
    static inline const QString pendingLoginMethodKey = QStringLiteral("auth.pendingLoginMethod");
    static inline const QString pendingGuestEmailSignupKey = QStringLiteral("auth.pendingGuestEmailSignup");

    // The only methods ever remembered: "google", "apple" and "email".
    static const QStringList &loginMethodNames();

    void recordLastLogin(const QString &method, const std::optional<QString> &email);
    void finalizePendingLoginMethod();
    // `appMetadata` and `email` of the signed-in user of the hosted service.
    void seedLastLoginMethod(const QVariantMap &appMetadata, const std::optional<QString> &email);

    // The browser sign-in under way ("apple" or "google"), kept while the user is in the browser.
    void storePendingLoginMethod(const QString &provider);
    void removePendingLoginMethod();

    void storePendingGuestEmailSignup(const QUuid &guestID, const QString &email);
    // True, and the record removed, when it names this guest and the user's e-mail.
    bool consumePendingGuestEmailSignup(const QUuid &guestID, const std::optional<QString> &userEmail);

    // For the sign-in screen: empty when unset.
    QString lastLoginMethod() const;
    QString lastLoginEmail() const;

private:
    std::optional<QVariantMap> pendingGuestEmailSignup() const;

    UserDefaults &m_defaults;
};

} // namespace lirwen
