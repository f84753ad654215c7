#include "shortcuts/ShortcutRecorderViewModel.h"

#include "shortcuts/ShortcutStore.h"

namespace lirwen {

ShortcutRecorderViewModel::ShortcutRecorderViewModel(const ShortcutName &name, ShortcutEventMonitor &monitor,
    ShortcutStore &store, const KeyboardLayout &layout, bool autoStartOnAppear, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_recorder(name, monitor, store)
    , m_storedView(m_recorder.storedShortcut().value_or(Shortcut {}), layout)
    , m_currentView(Shortcut {}, layout)
    , m_autoStartOnAppear(autoStartOnAppear)
{
    connect(&m_recorder, &ShortcutRecorder::isMonitoringChanged, this, [this] {
        emit isMonitoringChanged();
        if (!m_recorder.isMonitoring())
            emit recordingEnded();
    });
    connect(&m_recorder, &ShortcutRecorder::errorMessageChanged, this, &ShortcutRecorderViewModel::errorMessageChanged);
    connect(&m_recorder, &ShortcutRecorder::currentShortcutChanged, this, [this] {
        m_currentView.setShortcut(m_recorder.currentShortcut().value_or(Shortcut {}));
        emit currentShortcutChanged();
    });
    connect(&m_recorder, &ShortcutRecorder::storedShortcutChanged, this, [this] {
        m_storedView.setShortcut(m_recorder.storedShortcut().value_or(Shortcut {}));
        emit storedShortcutChanged();
        emit storedShortcutReported(m_recorder.storedShortcut());
    });
}

bool ShortcutRecorderViewModel::showsResetButton() const
{
    return m_recorder.storedShortcut() != m_store.defaultShortcut(m_recorder.shortcutName());
}

void ShortcutRecorderViewModel::beginRecording()
{
    if (m_recorder.isMonitoring())
        return;
    m_recorder.setCurrentShortcut(std::nullopt);
    m_recorder.setCurrentModifiers({});
    m_recorder.setErrorMessage(std::nullopt);
    m_recorder.startMonitoring();
}

void ShortcutRecorderViewModel::resetToDefault()
{
    m_store.resetToDefault(m_recorder.shortcutName());
    m_recorder.setStoredShortcut(m_store.load(m_recorder.shortcutName()));
}

void ShortcutRecorderViewModel::appeared()
{
    if (m_autoStartOnAppear)
        beginRecording();
}

} // namespace lirwen
