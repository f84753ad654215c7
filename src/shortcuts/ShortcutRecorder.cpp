#include "shortcuts/ShortcutRecorder.h"

#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>

namespace lirwen {

namespace {

// The recorder whose closure sits in each monitor's hook. The monitor's slot takes any
// closure; this is what lets a recorder tell its own hook from another's.
QHash<const ShortcutEventMonitor *, QPointer<ShortcutRecorder>> &hookOwners()
{
    static QHash<const ShortcutEventMonitor *, QPointer<ShortcutRecorder>> owners;
    return owners;
}

} // namespace

ShortcutRecorder::ShortcutRecorder(
    ShortcutName shortcutName, ShortcutEventMonitor &monitor, ShortcutStore &store, QObject *parent)
    : QObject(parent)
    , m_shortcutName(std::move(shortcutName))
    , m_monitor(monitor)
    , m_store(store)
    , m_storedShortcut(store.load(m_shortcutName))
{
}

ShortcutRecorder::~ShortcutRecorder()
{
    // A settings window closed mid-recording: the keyboard comes free with the hook.
    releaseHook();
}

bool ShortcutRecorder::holdsHook() const
{
    return m_monitor.hasRecorderHandler() && hookOwners().value(&m_monitor) == this;
}

void ShortcutRecorder::releaseHook()
{
    if (hookOwners().value(&m_monitor) != this)
        return;
    hookOwners().remove(&m_monitor);
    m_monitor.clearRecorderHandler();
}

void ShortcutRecorder::setCurrentShortcut(const std::optional<Shortcut> &shortcut)
{
    if (shortcut == m_currentShortcut)
        return;
    m_currentShortcut = shortcut;
    emit currentShortcutChanged();
}

void ShortcutRecorder::setCurrentModifiers(const ModifierSet &modifiers)
{
    if (modifiers == m_currentModifiers)
        return;
    m_currentModifiers = modifiers;
    emit currentModifiersChanged();
}

void ShortcutRecorder::setErrorMessage(const std::optional<QString> &message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

void ShortcutRecorder::setStoredShortcut(const std::optional<Shortcut> &shortcut)
{
    if (shortcut == m_storedShortcut)
        return;
    m_storedShortcut = shortcut;
    emit storedShortcutChanged();
}

void ShortcutRecorder::setMonitoring(bool monitoring)
{
    if (monitoring == m_isMonitoring)
        return;
    m_isMonitoring = monitoring;
    emit isMonitoringChanged();
}

void ShortcutRecorder::startMonitoring()
{
    if (m_isMonitoring)
        return;
    // Two controls never both say "Press keys now": the one recording gives way.
    if (const QPointer<ShortcutRecorder> other = hookOwners().value(&m_monitor); other && other != this)
        other->stopMonitoring();
    setMonitoring(true);
    hookOwners().insert(&m_monitor, this);
    ShortcutEventMonitor *monitor = &m_monitor;
    m_monitor.setRecorderHandler([self = QPointer<ShortcutRecorder>(this), monitor](const ShortcutKeyEvent &event) {
        Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
        if (!self) {
            hookOwners().remove(monitor);
            monitor->clearRecorderHandler();
            return;
        }
        self->record(event);
    });
}

void ShortcutRecorder::stopMonitoring()
{
    if (!m_isMonitoring)
        return;
    setMonitoring(false);
    releaseHook();
    setCurrentShortcut(std::nullopt);
    setCurrentModifiers({});
    setErrorMessage(std::nullopt);
    setStoredShortcut(m_store.load(m_shortcutName));
}

void ShortcutRecorder::store(const Shortcut &shortcut)
{
    setCurrentShortcut(shortcut);
    m_store.save(shortcut, m_shortcutName);
    if (m_isMonitoring)
        stopMonitoring();
}

void ShortcutRecorder::record(const ShortcutKeyEvent &event)
{
    using Kind = ShortcutKeyEvent::Kind;
    // The message lasts until the next press: the refused key's own release must not take it
    // away before it could be read.
    if (m_errorMessage && event.kind != Kind::KeyUp && event.kind != Kind::ModifierUp)
        setErrorMessage(std::nullopt);
    switch (event.kind) {
    case Kind::KeyUp:
        break;
    case Kind::KeyDown:
        if (ModifierKeys::fromKeyCode(event.keyCode))
            break;
        if (!Key::isFunctionKey(event.keyCode) && m_currentModifiers.empty()) {
            setErrorMessage(modifierRequiredMessage);
            break;
        }
        store(Shortcut { Key { event.keyCode }, m_currentModifiers });
        break;
    case Kind::ModifierDown: {
        ModifierSet modifiers = m_currentModifiers;
        modifiers.insert(event.modifier);
        setCurrentModifiers(modifiers);
        setCurrentShortcut(Shortcut { std::nullopt, m_currentModifiers });
        break;
    }
    case Kind::ModifierUp:
        // A modifier held before the recording started ends nothing.
        if (m_currentModifiers.count(event.modifier))
            store(Shortcut { std::nullopt, m_currentModifiers });
        break;
    }
}

} // namespace lirwen
