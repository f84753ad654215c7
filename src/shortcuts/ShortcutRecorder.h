#pragma once

#include "shortcuts/Shortcut.h"
#include "shortcuts/ShortcutKeyEvent.h"
#include "shortcuts/ShortcutName.h"

#include <QObject>
#include <QString>
#include <optional>

namespace lirwen {

class ShortcutEventMonitor;
class ShortcutStore;

// Records a new shortcut for one name from the keyboard. While it records it holds the event
// monitor's recorder hook, so every key comes here and none reaches an application (the key
// source grabs the whole keyboard while the hook is set). A plain key without a modifier is
// refused with a message; a valid shortcut is stored and ends the recording. At most one
// recorder records per monitor: starting one stops the other. GUI thread only.
class ShortcutRecorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY isMonitoringChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
public:
    static inline const QString modifierRequiredMessage
        = QStringLiteral("Shortcuts must include at least one modifier key (Ctrl, Alt, Shift, or Super)");

    ShortcutRecorder(
        ShortcutName shortcutName, ShortcutEventMonitor &monitor, ShortcutStore &store, QObject *parent = nullptr);
    ~ShortcutRecorder() override;

    const ShortcutName &shortcutName() const { return m_shortcutName; }
    const std::optional<Shortcut> &currentShortcut() const { return m_currentShortcut; }
    const ModifierSet &currentModifiers() const { return m_currentModifiers; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    const std::optional<Shortcut> &storedShortcut() const { return m_storedShortcut; }
    bool isMonitoring() const { return m_isMonitoring; }

    void setCurrentShortcut(const std::optional<Shortcut> &shortcut);
    void setCurrentModifiers(const ModifierSet &modifiers);
    void setErrorMessage(const std::optional<QString> &message);
    void setStoredShortcut(const std::optional<Shortcut> &shortcut);

    void startMonitoring();
    void stopMonitoring();
    void record(const ShortcutKeyEvent &event);

    // True while the monitor's recorder hook is this recorder's.
    bool holdsHook() const;

signals:
    void currentShortcutChanged();
    void currentModifiersChanged();
    void errorMessageChanged();
    void storedShortcutChanged();
    void isMonitoringChanged();

private:
    void setMonitoring(bool monitoring);
    void store(const Shortcut &shortcut);
    void releaseHook();

    ShortcutName m_shortcutName;
    ShortcutEventMonitor &m_monitor;
    ShortcutStore &m_store;
    std::optional<Shortcut> m_currentShortcut;
    ModifierSet m_currentModifiers;
    std::optional<QString> m_errorMessage;
    std::optional<Shortcut> m_storedShortcut;
    bool m_isMonitoring = false;
};

} // namespace lirwen
