// The shortcut intents of RecordingPanelViewModel and the start of a session: the recording
// and, beside it, the capture of the frontmost application's context.
#include "dictation/RecordingPanelViewModel.h"
#include "platform/Log.h"
#include "platform/OneShotSignal.h"

#include <QPointer>

namespace lirwen {

namespace {

const QString &category = LogCategory::recording;

// What the log keeps of a captured context (as a private value).
QString describe(const AppContext &context)
{
    QStringList parts;
    const auto add = [&parts](const char *name, const std::optional<QString> &value) {
        parts << QStringLiteral("%1: %2").arg(QLatin1String(name), value.value_or(QStringLiteral("nil")));
    };
    add("appBundleId", context.appBundleId);
    add("appName", context.appName);
    add("windowTitle", context.windowTitle);
    add("browserURL", context.browserURL);
    parts << QStringLiteral("hasSelection: %1").arg(context.selectedText ? u"true" : u"false");
    parts << QStringLiteral("hasPasteTarget: %1").arg(context.pasteTargetSnapshot ? u"true" : u"false");
    return QStringLiteral("AppContext(%1)").arg(parts.join(QStringLiteral(", ")));
}

} // namespace

// --- shortcut intents

void RecordingPanelViewModel::handleDictationStartRequested()
{
    Log::debug(
        "handleDictationStartRequested()", QStringLiteral("Dictation shortcut requested recording start"), category);
    const auto kind = m_sessionState.kind();
    // A running session is never replaced by the offline notice: that left the microphone on
    // with every stop refused.
    if (m_isNetworkAvailable || kind == RecordingSessionState::Kind::Recording
        || kind == RecordingSessionState::Kind::Processing)
        startRecording(false);
    else
        setSessionState(RecordingSessionState::offlineNotice());
}

void RecordingPanelViewModel::handleDictationHandsFreeRequested()
{
    setHandsFreeMode(true);
    Log::debug(
        "handleDictationHandsFreeRequested()", QStringLiteral("Quick re-press detected! Hands-free enabled"), category);
}

void RecordingPanelViewModel::handleHandsFreeStopRequested()
{
    setHandsFreeMode(false);
    stopAndProcessRecording();
    Log::info(
        "handleHandsFreeStopRequested()", QStringLiteral("Hands-free shortcut pressed. Recording stopped."), category);
}

void RecordingPanelViewModel::handleAssistantShortcutPressed()
{
    if (m_sessionState.kind() != RecordingSessionState::Kind::Recording || m_isAssistantModeActive)
        return;
    Log::debug("handleAssistantShortcutPressed()",
        QStringLiteral("Assistant shortcut pressed \u2014 activating assistant mode"), category);
    setAssistantModeActive(true);
}

void RecordingPanelViewModel::handleAssistantHandsFreeRequested()
{
    if (m_sessionState.kind() != RecordingSessionState::Kind::Recording)
        return;
    handleAssistantShortcutPressed();
    setHandsFreeMode(true);
    Log::debug("handleAssistantHandsFreeRequested()",
        QStringLiteral("Assistant shortcut double tap detected \u2014 hands-free enabled"), category);
}

void RecordingPanelViewModel::stopAssistantHandsFreeFromShortcut()
{
    setHandsFreeMode(false);
    stopAndProcessRecording();
    Log::info("stopAssistantHandsFreeFromShortcut()",
        QStringLiteral("Assistant hands-free shortcut pressed. Recording stopped."), category);
}

void RecordingPanelViewModel::handleHandsFreeReturnPressed()
{
    if (m_sessionState.kind() != RecordingSessionState::Kind::Recording)
        return;
    Log::debug("handleHandsFreeReturnPressed()",
        QStringLiteral("Hands-free Return pressed \u2014 stopping recording and enabling auto-submit"), category);
    stopAndProcessRecording();
}

// --- starting

void RecordingPanelViewModel::startRecording(bool assistantMode)
{
    cancelPostPasteLearning();
    switch (m_sessionState.kind()) {
    case RecordingSessionState::Kind::Recording:
    case RecordingSessionState::Kind::Processing:
        Log::debug("startRecording(assistantMode:)",
            QStringLiteral("startRecording called but sessionState is already active"), category);
        return;
    case RecordingSessionState::Kind::OfflineNotice:
        return;
    default:
        break;
    }
    for (const CancellableTaskHandle *task : { &m_startSessionTask, &m_contextCaptureTask })
        if (*task)
            (*task)->cancel();
    resetSession();

    RecordingSessionState next = RecordingSessionState::updateRequired();
    if (!m_isUpdateRequired()) {
        setAssistantModeActive(assistantMode);
        m_shortcutCoordinator.setPendingAutoSubmitAfterPaste(false);
        m_context.reset();
        // Both bodies run on a later turn, after the state below is written.
        QPointer<RecordingPanelViewModel> self(this);
        m_contextCaptureTask = CancellableTask::start(
            [self](CancellationToken token) -> QCoro::Task<void> {
                if (self)
                    co_await self->captureSessionContext(std::move(token));
            },
            category, QStringLiteral("startRecording(assistantMode:)"));
        m_startSessionTask = CancellableTask::start(
            [self](CancellationToken token) -> QCoro::Task<void> {
                if (self)
                    co_await self->startSession(std::move(token));
            },
            category, QStringLiteral("startRecording(assistantMode:)"));
        next = RecordingSessionState::recording();
    }
    setSessionState(next);
}

QCoro::Task<void> RecordingPanelViewModel::captureSessionContext(CancellationToken token)
{
    QPointer<RecordingPanelViewModel> self(this);
    // The callable is copied: the capture may outlive the controller.
    const std::function<QCoro::Task<AppContext>()> capture = m_captureContext;
    // Once round the event loop: the recording's start, queued behind this body, goes first,
    // so the reads of another program's windows never hold up the microphone.
    co_await OneShotSignal::nextTurn();
    if (!self)
        co_return;
    AppContext context = co_await capture();
    if (!self || token.isCancelled())
        co_return;
    Log::debug("startRecording(assistantMode:)", QStringLiteral("Captured context"), category,
        { { QStringLiteral("context"), LogValue::secret(describe(context)) } });
    m_context = std::move(context);
}

QCoro::Task<void> RecordingPanelViewModel::startSession(CancellationToken token)
{
    QPointer<RecordingPanelViewModel> self(this);
    std::exception_ptr failure;
    bool cancelled = false;
    try {
        co_await m_recordingService.startRecording(token);
        co_return;
    } catch (const CancellationError &) {
        cancelled = true;
    } catch (...) {
        failure = std::current_exception();
    }
    // A cancelled start leaves everything, the capture task included, to whoever cancelled
    // it: a newer start's capture task may already be in the slot. The service's own
    // cancellation (the no-input notice cancels the recording while the start still connects)
    // is no error to show either: the no-signal banner stays.
    if (!self || token.isCancelled() || cancelled)
        co_return;
    if (const CancellableTaskHandle capture = m_contextCaptureTask) {
        capture->cancel();
        co_await capture->finished();
        if (!self)
            co_return;
        if (m_contextCaptureTask == capture)
            m_contextCaptureTask.reset();
    }
    if (token.isCancelled())
        co_return;
    setAssistantModeActive(false);
    returnShortcutEngineToIdle();
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        reportError(error, QStringLiteral("start_recording"));
        Log::error("startRecording(assistantMode:)", QStringLiteral("Error starting recording"), category,
            { { QStringLiteral("error"), LogValue(describeError(error)) } });
        setSessionState(presentError(error));
    }
}

} // namespace lirwen
