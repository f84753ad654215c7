#pragma once

#include "platform/KeyEventSource.h"
#include "shortcuts/ShortcutIntentEngine.h"
#include "shortcuts/ShortcutKeyEvent.h"

#include <QList>
#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

namespace lirwen {

class NotificationCenter;
class ShortcutStore;

// The entry of every key into the program. Turns each record of the key source into a
// ShortcutKeyEvent against its own record of held keys and offers it, in order, to the
// shortcut recorder, the key-state observer, the newest Escape interceptor and the
// coordinator; then answers the source (swallow or pass) and only after that lets the
// coordinator run its handlers, since a grabbed key holds the keyboard until answered.
// It also keeps the source's grabs to what can be swallowed now. The program has one, made
// by the composition root; use it on the GUI thread only.
class ShortcutEventMonitor : public QObject {
    Q_OBJECT
public:
    // The coordinator's slot, in two steps: evaluate (true = consumed, swallow the key)
    // before the answer, dispatch (the handlers of that evaluation) after it.
    struct EventHandler {
        std::function<bool(const ShortcutKeyEvent &)> evaluate;
        std::function<void()> dispatch;
    };
    using Listener = std::function<void(const ShortcutKeyEvent &)>;

    // The event-tap record a key makes, as the program's key tables read it.
    struct TapEvent {
        enum class Type { KeyDown = 10, KeyUp = 11, FlagsChanged = 12, SystemDefined = 14 };
        Type type = Type::KeyDown;
        qint64 keyCode = 0; // the raw key code, before normalisation
        bool down = true; // FlagsChanged: pressed or released
        bool autoRepeat = false;
        int subtype = 0; // SystemDefined
        quint32 data1 = 0; // SystemDefined
    };

    static constexpr qint64 escapeKeyCode = 53;

    ShortcutEventMonitor(
        KeyEventSource &source, ShortcutStore &store, NotificationCenter &notifications, QObject *parent = nullptr);
    ~ShortcutEventMonitor() override;

    void startTap();
    void tearDownTap();
    bool isTapRunning() const { return m_tapRunning; }

    QUuid addEscapeInterceptor(std::function<void()> handler);
    void removeEscapeInterceptor(const QUuid &id);
    bool hasEscapeInterceptors() const { return !m_escapeInterceptors.isEmpty(); }
    void resetKeyState();

    // The three listener slots; each holds at most one listener.
    void setEventHandler(EventHandler handler);
    void clearEventHandler();
    bool hasEventHandler() const { return m_eventHandler.has_value(); }
    void setRecorderHandler(Listener handler);
    void clearRecorderHandler();
    bool hasRecorderHandler() const { return bool(m_recorderHandler); }
    void setKeyStateObserver(Listener observer);
    void clearKeyStateObserver();
    bool hasKeyStateObserver() const { return bool(m_keyStateObserver); }

    // What the coordinator's engine is doing, for the keys it may swallow next.
    void setEngineState(ShortcutIntentEngine::Session::Kind session, bool returnAutoSubmit);

    const ModifierSet &pressedModifiers() const { return m_pressedModifiers; }
    const std::set<qint64> &pressedKeys() const { return m_pressedKeys; }

    // True when the event belongs to the key of a stored shortcut with its modifiers held.
    bool isShortcutKeyEvent(const ShortcutKeyEvent &event, qint64 rawKeyCode);

    // A record of the source: the tap callback. True when the key was swallowed.
    bool handleRecord(const KeyRecord &record);
    // The tap event of a source record; none for keys outside the tables and Caps Lock releases.
    static std::optional<TapEvent> tapEventFor(const KeyRecord &record);

signals:
    // Every event record with the monitor's answer, after the answer went out.
    void eventHandled(const lirwen::ShortcutKeyEvent &event, bool swallowed);

private:
    std::optional<ShortcutKeyEvent> buildEvent(const TapEvent &tap);
    bool escapeStep(const ShortcutKeyEvent &event, const TapEvent &tap);
    void updateGrabs();

    KeyEventSource &m_source;
    ShortcutStore &m_store;
    bool m_tapRunning = false;

    std::optional<EventHandler> m_eventHandler;
    Listener m_recorderHandler;
    // The grabs that hold the keyboard for the recorder: a key pressed before the server held
    // them (its record may arrive after the recorder started) is not the recorder's.
    quint64 m_recorderGrabs = 0;
    Listener m_keyStateObserver;
    struct EscapeInterceptor {
        QUuid id;
        std::function<void()> handler;
    };
    QList<EscapeInterceptor> m_escapeInterceptors;
    ModifierSet m_pressedModifiers;
    std::set<qint64> m_pressedKeys;
    bool m_escapeKeyDownConsumed = false;
    ShortcutIntentEngine::Session::Kind m_session = ShortcutIntentEngine::Session::Kind::Idle;
    bool m_returnAutoSubmit = true;
};

} // namespace lirwen
