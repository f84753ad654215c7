#pragma once

#include "platform/Clock.h"
#include "platform/Setting.h"
#include "shortcuts/ShortcutIntentEngine.h"

#include <QObject>
#include <functional>
#include <memory>

namespace lirwen {

class CharacterPaletteTerminator;
class NotificationCenter;
class ShortcutEventMonitor;
class ShortcutStore;
class UserDefaults;

// Joins the event monitor, the intent engine and the program: feeds each key event with the
// continuous clock's time and the program's flags into the engine, calls the handler of each
// intent, keeps one timer at the engine's pending-stop deadline and rebuilds the engine when
// a stored shortcut changes. GUI thread only.
class ShortcutCoordinator : public QObject {
    Q_OBJECT
public:
    // The program's operations, each called on the GUI thread; an empty one does nothing
    // (isRecording: answers false).
    struct Handlers {
        std::function<bool()> isRecording;
        std::function<bool()> canUseAssistantMode;
        std::function<bool()> canUseQuickFix;
        std::function<void()> onDictationStartRequested;
        std::function<void()> onDictationStopRequested;
        std::function<void()> onDictationHandsFreeRequested;
        std::function<void()> onHandsFreeStopRequested;
        std::function<void()> onAssistantStartRequested;
        std::function<void()> onAssistantPromotionRequested;
        std::function<void()> onAssistantStopRequested;
        std::function<void()> onAssistantHandsFreeRequested;
        std::function<void()> onAssistantHandsFreeStopRequested;
        std::function<void()> onHandsFreeReturnPressed;
        std::function<void()> onConversationShortcut;
        std::function<void()> onQuickFix;
        std::function<void()> onShowLastQuickFix;
    };

    // Return ends hands-free dictation and asks for the target's submit.
    static inline const Setting<bool> handsFreeEnterAutoSubmitSetting {
        QStringLiteral("settings.handsFreeEnterAutoSubmit"), true
    };

    ShortcutCoordinator(ShortcutStore &store, UserDefaults &defaults, NotificationCenter &notifications, Clock &clock,
        ShortcutEventMonitor &monitor, CharacterPaletteTerminator &palette, QObject *parent = nullptr);
    ~ShortcutCoordinator() override;

    void start(Handlers handlers);
    void stop();
    void reset();
    // The engine alone back to idle, its double-tap memory emptied; the pending advance and
    // the auto-submit request stay.
    void returnEngineToIdle();
    void reloadBindings();
    bool isActive() const { return m_handlers.has_value(); }

    bool pendingAutoSubmitAfterPaste() const { return m_pendingAutoSubmitAfterPaste; }
    void setPendingAutoSubmitAfterPaste(bool value) { m_pendingAutoSubmitAfterPaste = value; }

    // One key event in two steps, so the monitor can answer the key in between: evaluate
    // runs the engine (true = consumed), dispatch calls the handlers of its intents.
    bool evaluate(const ShortcutKeyEvent &event);
    void dispatchEvaluated();
    bool handleEvent(const ShortcutKeyEvent &event);
    void dispatch(const QList<ShortcutIntent> &intents);

    const ShortcutIntentEngine &engine() const { return m_engine; }
    bool isTimerArmed() const;
    bool handsFreeEnterAutoSubmit() const;

    static constexpr std::chrono::milliseconds characterPaletteDelays[]
        = { std::chrono::milliseconds(50), std::chrono::milliseconds(150), std::chrono::milliseconds(300) };

private:
    void scheduleAdvance();
    void advancePendingStop();
    void scheduleCharacterPaletteTermination(std::chrono::milliseconds after);
    void cancelTimer();
    void resetEngine();
    void tellMonitor();
    bool isRecordingNow() const;

    ShortcutStore &m_store;
    UserDefaults &m_defaults;
    NotificationCenter &m_notifications;
    Clock &m_clock;
    ShortcutEventMonitor &m_monitor;
    CharacterPaletteTerminator &m_palette;

    std::optional<Handlers> m_handlers;
    ShortcutIntentEngine m_engine;
    std::unique_ptr<ClockTimer> m_timer;
    QMetaObject::Connection m_shortcutChangeObserver;
    bool m_pendingAutoSubmitAfterPaste = false;
    QList<ShortcutIntent> m_evaluated;
    bool m_evaluatedFnEvent = false;
};

} // namespace lirwen
