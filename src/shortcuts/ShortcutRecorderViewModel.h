#pragma once

#include "shortcuts/ShortcutRecorder.h"
#include "shortcuts/ShortcutViewModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// The recorder field's model: its own recorder for one name, the stored and the captured
// shortcut as caps, starting a recording, resetting to the default, and when the reset button
// shows. It tells its host every change of the stored shortcut and every end of a recording.
class ShortcutRecorderViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its host with the event monitor and the shortcut store")
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY isMonitoringChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasErrorMessage READ hasErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasStoredShortcut READ hasStoredShortcut NOTIFY storedShortcutChanged)
    Q_PROPERTY(bool showsResetButton READ showsResetButton NOTIFY storedShortcutChanged)
    Q_PROPERTY(lirwen::ShortcutViewModel *storedShortcutView READ storedShortcutView CONSTANT)
    Q_PROPERTY(bool hasCurrentShortcut READ hasCurrentShortcut NOTIFY currentShortcutChanged)
    Q_PROPERTY(lirwen::ShortcutViewModel *currentShortcutView READ currentShortcutView CONSTANT)
    Q_PROPERTY(bool autoStartOnAppear READ autoStartOnAppear CONSTANT)
public:
    ShortcutRecorderViewModel(const ShortcutName &name, ShortcutEventMonitor &monitor, ShortcutStore &store,
        const KeyboardLayout &layout, bool autoStartOnAppear, QObject *parent = nullptr);

    ShortcutRecorder &recorder() { return m_recorder; }
    bool isMonitoring() const { return m_recorder.isMonitoring(); }
    QString errorMessage() const { return m_recorder.errorMessageText(); }
    bool hasErrorMessage() const { return m_recorder.errorMessage().has_value(); }
    bool hasStoredShortcut() const { return m_recorder.storedShortcut().has_value(); }
    // The stored shortcut differs from the name's default (none equals only none).
    bool showsResetButton() const;
    ShortcutViewModel *storedShortcutView() { return &m_storedView; }
    bool hasCurrentShortcut() const { return m_recorder.currentShortcut().has_value(); }
    ShortcutViewModel *currentShortcutView() { return &m_currentView; }
    bool autoStartOnAppear() const { return m_autoStartOnAppear; }

    Q_INVOKABLE void beginRecording();
    Q_INVOKABLE void resetToDefault();
    // The view came on screen.
    Q_INVOKABLE void appeared();

signals:
    void isMonitoringChanged();
    void errorMessageChanged();
    void storedShortcutChanged();
    void currentShortcutChanged();
    // The host's callback: the stored shortcut changed (not for its first value).
    void storedShortcutReported(const std::optional<lirwen::Shortcut> &shortcut);
    // A recording ended, whether or not it changed the stored shortcut.
    void recordingEnded();

private:
    ShortcutStore &m_store;
    ShortcutRecorder m_recorder;
    ShortcutViewModel m_storedView;
    ShortcutViewModel m_currentView;
    bool m_autoStartOnAppear;
};

} // namespace lirwen
