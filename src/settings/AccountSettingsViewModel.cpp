#include "settings/AccountSettingsViewModel.h"

#include "account/AuthenticationManager.h"
#include "platform/NotificationCenter.h"
#include "platform/UnicodeText.h"

#include <QCoroTask>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace lirwen {

namespace {

QString metadataString(const QJsonObject &metadata, const QString &key)
{
    const QJsonValue value = metadata.value(key);
    return value.isString() ? UnicodeText::trimmed(value.toString()) : QString();
}

// Detached: the task holds what it needs and checks the page after each await.
template <typename T> QCoro::Task<void> awaitQuietly(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

} // namespace

AccountSettingsViewModel::AccountSettingsViewModel(
    AuthenticationManager &auth, NotificationCenter &center, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_center(center)
    , m_userID(auth.currentUserID())
{
    connect(&auth, &AuthenticationManager::isSignedInChanged, this, &AccountSettingsViewModel::isSignedInChanged);
    connect(&auth, &AuthenticationManager::currentUserChanged, this, &AccountSettingsViewModel::currentUserChanged);
}

AccountSettingsViewModel::~AccountSettingsViewModel() = default;

AccountSettingsViewModel::ProfileName AccountSettingsViewModel::storedProfileName(const std::optional<AuthUser> &user)
{
    if (!user)
        return {};
    const QJsonObject &metadata = user->userMetadata;
    const QString first = metadataString(metadata, QStringLiteral("first_name"));
    const QString last = metadataString(metadata, QStringLiteral("last_name"));
    if (!first.isEmpty() || !last.isEmpty())
        return { first, last };
    const QString full = metadataString(metadata, QStringLiteral("full_name"));
    if (full.isEmpty())
        return {};
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    const QStringList words = full.split(whitespace, Qt::SkipEmptyParts);
    if (words.size() < 2)
        return { full, QString() };
    return { words.first(), words.mid(1).join(QLatin1Char(' ')) };
}

bool AccountSettingsViewModel::isSignedIn() const
{
    return m_auth.isSignedIn();
}

void AccountSettingsViewModel::setFirstNameDraft(const QString &text)
{
    if (text == m_firstNameDraft)
        return;
    m_firstNameDraft = text;
    emit draftsChanged();
}

void AccountSettingsViewModel::setLastNameDraft(const QString &text)
{
    if (text == m_lastNameDraft)
        return;
    m_lastNameDraft = text;
    emit draftsChanged();
}

AccountSettingsViewModel::ProfileName AccountSettingsViewModel::storedProfileName() const
{
    return storedProfileName(m_auth.currentUser());
}

bool AccountSettingsViewModel::hasProfileChanges() const
{
    const ProfileName stored = storedProfileName();
    return UnicodeText::trimmed(m_firstNameDraft) != stored.first
        || UnicodeText::trimmed(m_lastNameDraft) != stored.last;
}

QString AccountSettingsViewModel::emailText() const
{
    const auto &user = m_auth.currentUser();
    return user && user->email ? *user->email : QStringLiteral("-");
}

void AccountSettingsViewModel::setShowingSignOutConfirmation(bool shown)
{
    if (shown == m_showingSignOut)
        return;
    m_showingSignOut = shown;
    emit showingSignOutConfirmationChanged();
}

void AccountSettingsViewModel::setShowingDeleteAccountConfirmation(bool shown)
{
    if (shown == m_showingDelete)
        return;
    m_showingDelete = shown;
    emit showingDeleteAccountConfirmationChanged();
}

void AccountSettingsViewModel::appeared()
{
    syncProfileDrafts();
    resignFocus();
}

void AccountSettingsViewModel::syncProfileDrafts()
{
    const ProfileName stored = storedProfileName();
    const bool changed = stored.first != m_firstNameDraft || stored.last != m_lastNameDraft;
    m_firstNameDraft = stored.first;
    m_lastNameDraft = stored.last;
    if (changed)
        emit draftsChanged();
    setProfileSaveMessage(std::nullopt);
}

void AccountSettingsViewModel::resignFocus()
{
    QTimer::singleShot(0, this, &AccountSettingsViewModel::focusResignRequested);
}

void AccountSettingsViewModel::saveProfile()
{
    if (m_isSavingProfile)
        return;
    setSavingProfile(true);
    setProfileSaveMessage(std::nullopt);
    runSave(m_firstNameDraft, m_lastNameDraft);
}

QCoro::Task<void> AccountSettingsViewModel::runSave(QString first, QString last)
{
    QPointer<AccountSettingsViewModel> self(this);
    QPointer<AuthenticationManager> auth(&m_auth);
    bool saved = false;
    try {
        saved = co_await m_auth.updateProfileName(first, last);
    } catch (...) {
        saved = false;
    }
    // The page closed meanwhile: the save ends quietly.
    if (!self)
        co_return;
    if (saved) {
        syncProfileDrafts();
    } else {
        const std::optional<QString> managerText = auth ? auth->errorMessage() : std::nullopt;
        setProfileSaveMessage(managerText.value_or(saveFailedFallback));
    }
    setSavingProfile(false);
}

void AccountSettingsViewModel::signIn()
{
    m_center.post(Notifications::openAccountSheet);
}

void AccountSettingsViewModel::confirmSignOut()
{
    setShowingSignOutConfirmation(false);
    awaitQuietly(m_auth.signOut());
}

void AccountSettingsViewModel::confirmDeleteAccount()
{
    setShowingDeleteAccountConfirmation(false);
    awaitQuietly(m_auth.deleteAccount());
}

void AccountSettingsViewModel::currentUserChanged()
{
    emit userChanged();
    emit draftsChanged(); // the stored names moved, so the change test did too
    const std::optional<QUuid> id = m_auth.currentUserID();
    if (id == m_userID)
        return;
    m_userID = id;
    syncProfileDrafts();
    resignFocus();
}

void AccountSettingsViewModel::setSavingProfile(bool saving)
{
    if (saving == m_isSavingProfile)
        return;
    m_isSavingProfile = saving;
    emit isSavingProfileChanged();
}

void AccountSettingsViewModel::setProfileSaveMessage(std::optional<QString> message)
{
    if (message == m_profileSaveMessage)
        return;
    m_profileSaveMessage = std::move(message);
    emit profileSaveMessageChanged();
}

} // namespace lirwen
