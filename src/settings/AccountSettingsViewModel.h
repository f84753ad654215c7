#pragma once

#include "account/AuthUser.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace QCoro {
template <typename T> class Task;
}

namespace lirwen {

class AuthenticationManager;
class NotificationCenter;

// The Account settings page: the signed-in user's names as drafts, Save with its message, and
// sign-out and deletion behind their confirmations. All account work is the manager's. GUI
// thread.
class AccountSettingsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings page when Account is selected")
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY isSignedInChanged)
    Q_PROPERTY(QString firstNameDraft READ firstNameDraft WRITE setFirstNameDraft NOTIFY draftsChanged)
    Q_PROPERTY(QString lastNameDraft READ lastNameDraft WRITE setLastNameDraft NOTIFY draftsChanged)
    Q_PROPERTY(bool hasProfileChanges READ hasProfileChanges NOTIFY draftsChanged)
    Q_PROPERTY(QString emailText READ emailText NOTIFY userChanged)
    Q_PROPERTY(bool isSavingProfile READ isSavingProfile NOTIFY isSavingProfileChanged)
    Q_PROPERTY(QString profileSaveMessage READ profileSaveMessageText NOTIFY profileSaveMessageChanged)
    Q_PROPERTY(bool showingSignOutConfirmation READ showingSignOutConfirmation WRITE setShowingSignOutConfirmation
            NOTIFY showingSignOutConfirmationChanged)
    Q_PROPERTY(bool showingDeleteAccountConfirmation READ showingDeleteAccountConfirmation WRITE
            setShowingDeleteAccountConfirmation NOTIFY showingDeleteAccountConfirmationChanged)

public:
    struct ProfileName {
        QString first;
        QString last;
        friend bool operator==(const ProfileName &, const ProfileName &) = default;
    };

    static inline const QString saveFailedFallback = QStringLiteral("Unable to save profile changes.");

    AccountSettingsViewModel(AuthenticationManager &auth, NotificationCenter &center, QObject *parent = nullptr);
    ~AccountSettingsViewModel() override;

    // The names of a user record: "first_name" and "last_name" (strings only, trimmed), else
    // "full_name" split into its first word and the rest.
    static ProfileName storedProfileName(const std::optional<AuthUser> &user);

    bool isSignedIn() const;
    QString firstNameDraft() const { return m_firstNameDraft; }
    void setFirstNameDraft(const QString &text);
    QString lastNameDraft() const { return m_lastNameDraft; }
    void setLastNameDraft(const QString &text);
    ProfileName storedProfileName() const;
    bool hasProfileChanges() const;
    QString emailText() const;
    bool isSavingProfile() const { return m_isSavingProfile; }
    const std::optional<QString> &profileSaveMessage() const { return m_profileSaveMessage; }
    QString profileSaveMessageText() const { return m_profileSaveMessage.value_or(QString()); }
    bool showingSignOutConfirmation() const { return m_showingSignOut; }
    void setShowingSignOutConfirmation(bool shown);
    bool showingDeleteAccountConfirmation() const { return m_showingDelete; }
    void setShowingDeleteAccountConfirmation(bool shown);

    // The page came on screen: drafts from the user record, no field keeps the focus.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void syncProfileDrafts();
    // Asks the view, on the next event-loop turn, to take the focus from every field.
    Q_INVOKABLE void resignFocus();
    Q_INVOKABLE void saveProfile();
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void confirmSignOut();
    Q_INVOKABLE void confirmDeleteAccount();

signals:
    void isSignedInChanged();
    void draftsChanged();
    void userChanged();
    void isSavingProfileChanged();
    void profileSaveMessageChanged();
    void showingSignOutConfirmationChanged();
    void showingDeleteAccountConfirmationChanged();
    void focusResignRequested();

private:
    QCoro::Task<void> runSave(QString first, QString last);
    void currentUserChanged();
    void setSavingProfile(bool saving);
    void setProfileSaveMessage(std::optional<QString> message);

    AuthenticationManager &m_auth;
    NotificationCenter &m_center;
    std::optional<QUuid> m_userID;
    QString m_firstNameDraft;
    QString m_lastNameDraft;
    bool m_isSavingProfile = false;
    std::optional<QString> m_profileSaveMessage;
    bool m_showingSignOut = false;
    bool m_showingDelete = false;
};

} // namespace lirwen
