#include "shortcuts/ShortcutCoordinator.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shortcuts/CharacterPaletteTerminator.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutStore.h"

#include <QPointer>

namespace lirwen {

namespace {

using Intent = ShortcutIntent::Kind;

void call(const std::function<void()> &handler)
{
    if (handler)
        handler();
}

bool ask(const std::function<bool()> &question)
{
    return question && question();
}

} // namespace

ShortcutCoordinator::ShortcutCoordinator(ShortcutStore &store, UserDefaults &defaults,
    NotificationCenter &notifications, Clock &clock, ShortcutEventMonitor &monitor, CharacterPaletteTerminator &palette,
    QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_defaults(defaults)
    , m_notifications(notifications)
    , m_clock(clock)
    , m_monitor(monitor)
    , m_palette(palette)
    , m_engine(ShortcutBindings::current(store))
    , m_timer(clock.makeTimer(this))
{
    connect(m_timer.get(), &ClockTimer::timeout, this, &ShortcutCoordinator::advancePendingStop);
    // Return is grabbed during a hands-free dictation only while it would submit.
    handsFreeEnterAutoSubmitSetting.observe(m_defaults, this, [this] {
        if (isActive())
            tellMonitor();
    });
}

ShortcutCoordinator::~ShortcutCoordinator()
{
    if (isActive())
        stop();
}

void ShortcutCoordinator::start(Handlers handlers)
{
    m_handlers = std::move(handlers);
    reloadBindings();
    QPointer<ShortcutCoordinator> self(this);
    m_monitor.setEventHandler({ [self](const ShortcutKeyEvent &event) { return self && self->evaluate(event); },
        [self] {
            if (self)
                self->dispatchEvaluated();
        } });
    m_monitor.startTap();
    // A second start replaces the observation, so one change reloads once.
    disconnect(m_shortcutChangeObserver);
    m_shortcutChangeObserver = connect(
        &m_notifications, &NotificationCenter::posted, this,
        [this](const QString &name) {
            if (name == Notifications::shortcutDidChange)
                reloadBindings();
        },
        Qt::QueuedConnection);
    tellMonitor();
}

void ShortcutCoordinator::stop()
{
    m_monitor.clearEventHandler();
    m_monitor.clearRecorderHandler();
    if (!m_monitor.hasKeyStateObserver())
        m_monitor.tearDownTap();
    cancelTimer();
    disconnect(m_shortcutChangeObserver);
    m_shortcutChangeObserver = {};
    m_handlers.reset();
    reset();
}

void ShortcutCoordinator::reset()
{
    cancelTimer();
    m_pendingAutoSubmitAfterPaste = false;
    resetEngine();
    tellMonitor();
}

void ShortcutCoordinator::returnEngineToIdle()
{
    resetEngine();
    tellMonitor();
}

void ShortcutCoordinator::reloadBindings()
{
    cancelTimer();
    m_engine = ShortcutIntentEngine(ShortcutBindings::current(m_store));
    tellMonitor();
}

bool ShortcutCoordinator::handsFreeEnterAutoSubmit() const
{
    return handsFreeEnterAutoSubmitSetting.read(m_defaults);
}

bool ShortcutCoordinator::isRecordingNow() const
{
    return m_handlers && ask(m_handlers->isRecording);
}

bool ShortcutCoordinator::evaluate(const ShortcutKeyEvent &event)
{
    const Duration now = m_clock.continuousNow();
    ShortcutRuntimeContext context;
    context.isRecording = isRecordingNow();
    context.canUseAssistantMode = m_handlers && ask(m_handlers->canUseAssistantMode);
    context.canUseQuickFix = m_handlers && ask(m_handlers->canUseQuickFix);
    context.isDictationHandsFreeEnterAutoSubmitEnabled = handsFreeEnterAutoSubmit();
    m_evaluated = m_engine.handle(event, now, context);
    m_evaluatedFnEvent
        = (event.kind == ShortcutKeyEvent::Kind::ModifierDown || event.kind == ShortcutKeyEvent::Kind::ModifierUp)
        && event.modifier == ModifierKey::Function;
    return !m_evaluated.isEmpty();
}

void ShortcutCoordinator::dispatchEvaluated()
{
    const QList<ShortcutIntent> intents = std::exchange(m_evaluated, {});
    if (!intents.isEmpty()) {
        dispatch(intents);
        scheduleAdvance();
        if (m_evaluatedFnEvent) {
            for (const auto delay : characterPaletteDelays)
                scheduleCharacterPaletteTermination(delay);
        }
    } else {
        scheduleAdvance();
    }
    tellMonitor();
}

bool ShortcutCoordinator::handleEvent(const ShortcutKeyEvent &event)
{
    const bool consumed = evaluate(event);
    dispatchEvaluated();
    return consumed;
}

void ShortcutCoordinator::dispatch(const QList<ShortcutIntent> &intents)
{
    for (const ShortcutIntent &intent : intents) {
        if (!m_handlers)
            return;
        const Handlers &h = *m_handlers;
        switch (intent.kind) {
        case Intent::StopDictationHandsFree:
            if (intent.autoSubmit) {
                m_pendingAutoSubmitAfterPaste = true;
                call(h.onHandsFreeReturnPressed);
            } else {
                call(h.onHandsFreeStopRequested);
            }
            break;
        case Intent::OpenChat:
            if (!isRecordingNow())
                call(h.onConversationShortcut);
            break;
        case Intent::QuickFix:
            if (!isRecordingNow())
                call(h.onQuickFix);
            break;
        case Intent::ShowLastQuickFix:
            if (!isRecordingNow())
                call(h.onShowLastQuickFix);
            break;
        case Intent::StartDictation:
        case Intent::StartAssistant:
            call(intent.kind == Intent::StartDictation ? h.onDictationStartRequested : h.onAssistantStartRequested);
            // The start did not happen: the release must not stop anything.
            if (!isRecordingNow()) {
                resetEngine();
                cancelTimer();
            }
            break;
        case Intent::StopDictation:
            call(h.onDictationStopRequested);
            break;
        case Intent::EnterDictationHandsFree:
            call(h.onDictationHandsFreeRequested);
            break;
        case Intent::PromoteToAssistant:
            call(h.onAssistantPromotionRequested);
            break;
        case Intent::StopAssistant:
            call(h.onAssistantStopRequested);
            break;
        case Intent::EnterAssistantHandsFree:
            call(h.onAssistantHandsFreeRequested);
            break;
        case Intent::StopAssistantHandsFree:
            call(h.onAssistantHandsFreeStopRequested);
            break;
        }
    }
}

bool ShortcutCoordinator::isTimerArmed() const
{
    return m_timer->isActive();
}

void ShortcutCoordinator::scheduleAdvance()
{
    cancelTimer();
    const auto deadline = m_engine.pendingStopDeadline();
    if (!deadline)
        return;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - m_clock.continuousNow());
    m_timer->start(std::max(wait, std::chrono::milliseconds(0)), false);
}

void ShortcutCoordinator::advancePendingStop()
{
    const QList<ShortcutIntent> intents = m_engine.advance(m_clock.continuousNow());
    if (!intents.isEmpty() && m_handlers)
        dispatch(intents);
    scheduleAdvance();
    tellMonitor();
}

void ShortcutCoordinator::scheduleCharacterPaletteTermination(std::chrono::milliseconds after)
{
    ClockTimer *timer = m_clock.makeTimer(this).release();
    connect(timer, &ClockTimer::timeout, this, [this, timer] {
        m_palette.terminateCharacterPalette();
        timer->deleteLater();
    });
    timer->start(after, false);
}

void ShortcutCoordinator::cancelTimer()
{
    m_timer->stop();
}

void ShortcutCoordinator::resetEngine()
{
    m_engine.reset();
}

void ShortcutCoordinator::tellMonitor()
{
    m_monitor.setEngineState(m_engine.session().kind, handsFreeEnterAutoSubmit());
}

} // namespace lirwen
