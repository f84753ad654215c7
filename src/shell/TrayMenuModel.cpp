#include "shell/TrayMenuModel.h"

#include "account/AuthenticationManager.h"
#include "audio/AudioInputDeviceManager.h"
#include "history/DictationHistory.h"
#include "history/DictationItemList.h"
#include "platform/NotificationCenter.h"
#include "platform/Pasteboard.h"

namespace lirwen {

TrayMenuModel::TrayMenuModel(DictationHistory &history, AuthenticationManager &auth, AudioInputDeviceManager &devices,
    Pasteboard &pasteboard, NotificationCenter &center, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_history(history)
    , m_auth(auth)
    , m_devices(devices)
    , m_pasteboard(pasteboard)
    , m_hooks(std::move(hooks))
{
    connect(&history, &DictationHistory::itemsChanged, this, &TrayMenuModel::changed);
    connect(&auth, &AuthenticationManager::currentUserChanged, this, &TrayMenuModel::changed);
    connect(&devices, &AudioInputDeviceManager::inputDevicesChanged, this, &TrayMenuModel::changed);
    connect(&devices, &AudioInputDeviceManager::currentSystemDefaultChanged, this, &TrayMenuModel::changed);
    connect(&devices, &AudioInputDeviceManager::selectionModeChanged, this, &TrayMenuModel::changed);
    connect(&devices, &AudioInputDeviceManager::selectedDeviceUIDChanged, this, &TrayMenuModel::changed);
    // "openMainWindow", posted by a reopen and after a sign-out, shows the window.
    connect(&center, &NotificationCenter::posted, this, [this](const QString &name) {
        if (name == Notifications::openMainWindow)
            m_hooks.showMainWindow();
    });
}

std::optional<QString> TrayMenuModel::lastDictationText(const DictationItemList &items)
{
    for (const DictationItem &item : items) {
        if (item.processingStatus == DictationProcessingStatus::Failed)
            continue;
        if (item.enhancedText.toString().trimmed().isEmpty())
            continue;
        return item.enhancedText;
    }
    return std::nullopt;
}

QString TrayMenuModel::iconName(const AudioInputDevice &device)
{
    const QString name = device.name.toLower();
    if (name.contains(QStringLiteral("airpods")))
        return QStringLiteral("airpodspro");
    if (AudioInputDeviceManager::isBuiltInMicrophone(device))
        return QStringLiteral("laptopcomputer");
    if (name.contains(QStringLiteral("iphone")))
        return QStringLiteral("iphone");
    return QStringLiteral("hifispeaker.fill");
}

QList<TrayMenuModel::Entry> TrayMenuModel::entries() const
{
    const std::optional<AuthUser> &user = m_auth.currentUser();
    return {
        { Action::CopyLastDictation, QStringLiteral("Copy Last Dictation"),
            lastDictationText(m_history.items()).has_value() },
        { Action::ShowLastQuickFix, QStringLiteral("Show Last Quick Fix"), m_hooks.hasLastQuickFix() },
        { std::nullopt, {} },
        { Action::OpenMainWindow, QStringLiteral("Open Pelko") },
        { Action::Settings, QStringLiteral("Settings…") },
        // Linux has no application menu to hold it: sign-in and onboarding reach it here too.
        { Action::CheckForUpdates, QStringLiteral("Check for Updates…"), true, m_hooks.canCheckForUpdates() },
        { std::nullopt, {} },
        { Action::Microphone, QStringLiteral("Microphone") },
        { std::nullopt, {} },
        { Action::SignOut, QStringLiteral("Sign Out"), true, user.has_value() && !user->isAnonymous },
        { Action::Quit, QStringLiteral("Quit") },
    };
}

QString TrayMenuModel::selectedTag() const
{
    if (m_devices.selectionMode() == DeviceSelectionMode::Specific && m_devices.selectedDeviceUID())
        return *m_devices.selectedDeviceUID();
    return systemDefaultTag;
}

QList<TrayMenuModel::MicrophoneRow> TrayMenuModel::microphoneRows() const
{
    const QString selected = selectedTag();
    const std::optional<AudioInputDevice> systemDefault = m_devices.currentSystemDefault();
    QList<MicrophoneRow> rows {
        { systemDefaultTag,
            systemDefault ? QStringLiteral("Default (%1)").arg(systemDefault->name) : QStringLiteral("Default"),
            QStringLiteral("microphone.fill"), selected == systemDefaultTag },
    };
    for (const AudioInputDevice &device : m_devices.inputDevices())
        rows.append({ device.uid, device.name, iconName(device), selected == device.uid });
    return rows;
}

void TrayMenuModel::trigger(Action action)
{
    switch (action) {
    case Action::CopyLastDictation:
        copyLastDictation();
        break;
    case Action::ShowLastQuickFix:
        if (m_hooks.hasLastQuickFix())
            m_hooks.showLastQuickFix();
        break;
    case Action::OpenMainWindow:
        m_hooks.showMainWindow();
        break;
    case Action::Settings:
        m_hooks.openSettings();
        break;
    case Action::CheckForUpdates:
        if (m_hooks.canCheckForUpdates())
            m_hooks.checkForUpdates();
        break;
    case Action::Microphone:
        break;
    case Action::SignOut:
        m_hooks.confirmSignOut();
        break;
    case Action::Quit:
        m_hooks.quit();
        break;
    }
}

void TrayMenuModel::copyLastDictation()
{
    const std::optional<QString> text = lastDictationText(m_history.items());
    if (!text)
        return;
    m_pasteboard.clearContents();
    PasteboardItem item;
    item.set(PasteboardType::string, text->toUtf8());
    m_pasteboard.writeItems({ item });
}

void TrayMenuModel::chooseMicrophone(const QString &tag)
{
    if (tag == systemDefaultTag) {
        m_devices.useSystemDefault();
        return;
    }
    for (const AudioInputDevice &device : m_devices.inputDevices()) {
        if (device.uid == tag) {
            m_devices.selectDevice(device);
            return;
        }
    }
}

} // namespace lirwen
