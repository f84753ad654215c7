#pragma once

#include "platform/AudioInputDevice.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace lirwen {

class AudioInputDeviceManager;
class AuthenticationManager;
class DictationHistory;
class NotificationCenter;
class Pasteboard;
class DictationItemList;

// What the tray's menu shows and does, with no widget: entries in order, whether each is
// enabled and present, the microphone rows with the checked one, and the actions. The menu
// follows changed(). GUI thread.
class TrayMenuModel final : public QObject {
    Q_OBJECT
public:
    enum class Action {
        CopyLastDictation,
        ShowLastQuickFix,
        OpenMainWindow,
        Settings,
        CheckForUpdates,
        Microphone,
        SignOut,
        Quit
    };
    struct Entry {
        std::optional<Action> action; // a separator without one
        QString title;
        bool enabled = true;
        bool present = true;
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    struct MicrophoneRow {
        QString tag; // "system_default" or the device's uid
        QString title;
        QString iconName;
        bool checked = false;
        friend bool operator==(const MicrophoneRow &, const MicrophoneRow &) = default;
    };
    static inline const QString systemDefaultTag = QStringLiteral("system_default");

    // What the menu asks of the program around it.
    struct Hooks {
        std::function<void()> showMainWindow; // shows and activates the main window
        std::function<void()> openSettings; // the "Settings…" command
        // The "Check for Updates…" command; the entry is there only while an updater is
        // configured.
        std::function<void()> checkForUpdates;
        std::function<bool()> canCheckForUpdates;
        std::function<void()> confirmSignOut;
        std::function<void()> quit;
        // The quick-fix service's last fix and its showing.
        std::function<bool()> hasLastQuickFix;
        std::function<void()> showLastQuickFix;
    };

    TrayMenuModel(DictationHistory &history, AuthenticationManager &auth, AudioInputDeviceManager &devices,
        Pasteboard &pasteboard, NotificationCenter &center, Hooks hooks, QObject *parent = nullptr);

    QList<Entry> entries() const;
    QList<MicrophoneRow> microphoneRows() const;

    void trigger(Action action);
    void copyLastDictation();
    // A tag of a device that is gone is ignored.
    void chooseMicrophone(const QString &tag);

    // The newest item not failed whose enhanced text is not blank, as stored.
    static std::optional<QString> lastDictationText(const DictationItemList &items);
    static QString iconName(const AudioInputDevice &device);

signals:
    void changed();

private:
    QString selectedTag() const;

    DictationHistory &m_history;
    AuthenticationManager &m_auth;
    AudioInputDeviceManager &m_devices;
    Pasteboard &m_pasteboard;
    Hooks m_hooks;
};

} // namespace lirwen
