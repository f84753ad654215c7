#include "dictation/RecordingPanelViewModel.h"

#include "app/CrashReporting.h"
#include "app/ProductAnalytics.h"
#include "audio/AudioRecording.h"
#include "audio/AudioService.h"
#include "backend/RealtimeRecordingTranscription.h"
#include "dictation/DictationInsertionFormatting.h"
#include "dictation/PrecedingTextReader.h"
#include "dictation/RetriedDictationItem.h"
#include "dictionary/DictionaryAutoAdd.h"
#include "dictionary/DictionaryStore.h"
#include "history/AppDisplayNameProvider.h"
#include "history/DictationHistory.h"
#include "platform/Log.h"
#include "platform/NetworkPathMonitor.h"
#include "platform/NotificationCenter.h"
#include "platform/Pasteboard.h"
#include "platform/UnicodeText.h"
#include "platform/UserDefaults.h"
#include "platform/UuidText.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <cmath>

namespace lirwen {

namespace {

const QString &category = LogCategory::recording;
constexpr const char *stopOperation = "stopAndProcessRecording()";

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

QString describe(const std::exception &error)
{
    if (const auto *component = dynamic_cast<const ComponentError *>(&error))
        return component->message();
    return QString::fromUtf8(error.what());
}

// The history keeps a recording by its file name alone; the folder is not kept.
QUrl audioFileURLOf(const QString &path)
{
    return QUrl::fromLocalFile(QLatin1Char('/') + QFileInfo(path).fileName());
}

} // namespace

RecordingPanelViewModel::RecordingPanelViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_recordingService(services.recordingService)
    , m_dictationHistory(services.dictationHistory)
    , m_dictionaryStore(services.dictionaryStore)
    , m_defaults(services.defaults)
    , m_clock(services.clock)
    , m_notifications(services.notifications)
    , m_networkMonitor(std::move(services.networkMonitor))
    , m_appDisplayNames(services.appDisplayNames)
    , m_precedingText(services.precedingText)
    , m_showMainWindow(std::move(services.showMainWindow))
    , m_captureContext(std::move(services.captureContext))
    , m_isUpdateRequired(std::move(services.isUpdateRequired))
    , m_hasFeatureFlag(std::move(services.hasFeatureFlag))
    , m_isEmailAppOverride(std::move(services.isEmailAppOverride))
    , m_pasteboard(services.pasteboard)
    , m_watchPastedText(std::move(services.watchPastedText))
    , m_toggleConversationPanel(std::move(services.toggleConversationPanel))
    , m_startQuickFix(std::move(services.startQuickFix))
    , m_showLastQuickFix(std::move(services.showLastQuickFix))
    , m_actionHandler(services.pasteEngine, services.keyPoster, services.clock, services.assistant)
    , m_shortcutCoordinator(services.shortcutStore, services.defaults, services.notifications, services.clock,
          services.shortcutMonitor, services.characterPalette)
{
    // Updates may come from any thread; each lands on this thread's next turn, and not at all
    // once the controller is gone.
    QPointer<RecordingPanelViewModel> self(this);
    m_networkMonitor->setPathUpdateHandler([self](bool satisfied) {
        QMetaObject::invokeMethod(
            self,
            [self, satisfied] {
                if (self)
                    self->setNetworkAvailable(satisfied);
            },
            Qt::QueuedConnection);
    });
    m_networkMonitor->start();
    observeRecordingService();
    observeNoInputCapture();
}

RecordingPanelViewModel::~RecordingPanelViewModel()
{
    QObject::disconnect(m_noInputCaptureObserver);
    for (const CancellableTaskHandle *task :
        { &m_startSessionTask, &m_contextCaptureTask, &m_processingTask, &m_postPasteLearningTask })
        if (*task)
            (*task)->cancel();
    // The monitor's handler holds the controller weakly; the monitor goes with it.
    m_networkMonitor->setPathUpdateHandler({});
}

// --- properties

void RecordingPanelViewModel::setSessionState(const RecordingSessionState &state, SessionStateAnimation animation)
{
    setSessionStateAnimation(animation);
    if (!(m_sessionState == state)) {
        m_sessionState = state;
        emit sessionStateChanged();
    }
    if (m_onSessionStateChanged)
        m_onSessionStateChanged(m_sessionState);
}

void RecordingPanelViewModel::setSessionStateAnimation(SessionStateAnimation animation)
{
    if (m_sessionStateAnimation == animation)
        return;
    m_sessionStateAnimation = animation;
    emit sessionStateAnimationChanged();
}

void RecordingPanelViewModel::setHandsFreeMode(bool value)
{
    if (m_isHandsFreeMode == value)
        return;
    m_isHandsFreeMode = value;
    emit isHandsFreeModeChanged();
}

void RecordingPanelViewModel::setAssistantModeActive(bool value)
{
    if (m_isAssistantModeActive == value)
        return;
    m_isAssistantModeActive = value;
    emit isAssistantModeActiveChanged();
}

void RecordingPanelViewModel::setCapsuleDismissing(bool value, SessionStateAnimation animation)
{
    setSessionStateAnimation(animation);
    if (m_isCapsuleDismissing == value)
        return;
    m_isCapsuleDismissing = value;
    emit isCapsuleDismissingChanged();
}

void RecordingPanelViewModel::setNetworkAvailable(bool value)
{
    if (m_isNetworkAvailable == value)
        return;
    m_isNetworkAvailable = value;
    emit isNetworkAvailableChanged();
}

void RecordingPanelViewModel::setShortcutsEnabled(bool value)
{
    if (m_shortcutsEnabled == value)
        return;
    m_shortcutsEnabled = value;
    emit shortcutsEnabledChanged();
}

void RecordingPanelViewModel::setRecordingSessionGeneration(quint64 value)
{
    if (m_recordingSessionGeneration == value)
        return;
    m_recordingSessionGeneration = value;
    emit recordingSessionGenerationChanged();
}

// --- wiring

void RecordingPanelViewModel::observeNoInputCapture()
{
    // Queued: the recorder posts from inside its own watchdog, and the handler stops that
    // recorder.
    QPointer<RecordingPanelViewModel> self(this);
    m_noInputCaptureObserver = connect(
        &m_notifications, &NotificationCenter::posted, this,
        [self](const QString &name, const QVariantMap &userInfo) {
            if (self && name == Notifications::audioCaptureNoInputDetected)
                self->handleNoInput(userInfo);
        },
        Qt::QueuedConnection);
}

void RecordingPanelViewModel::handleNoInput(const QVariantMap &userInfo)
{
    if (m_sessionState.kind() != RecordingSessionState::Kind::Recording)
        return;
    const QVariant name = userInfo.value(QStringLiteral("deviceName"));
    const QString deviceName = name.typeId() == QMetaType::QString ? name.toString() : QStringLiteral("Microphone");
    m_recordingService.cancelRecording();
    resetShortcutModes();
    setSessionState(RecordingSessionState::microphoneNoSignal(deviceName));
}

void RecordingPanelViewModel::disableShortcuts()
{
    if (!m_shortcutsEnabled)
        return;
    m_shortcutCoordinator.stop();
    setShortcutsEnabled(false);
}

void RecordingPanelViewModel::observeRecordingService()
{
    // One check a turn after a change, on the value read then: several changes before it runs
    // make one check.
    QPointer<RecordingPanelViewModel> self(this);
    connect(&m_recordingService.audioService(), &AudioService::recordingLimitStateChanged, this, [self] {
        if (!self || self->m_limitCheckQueued)
            return;
        self->m_limitCheckQueued = true;
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (!self)
                    return;
                self->m_limitCheckQueued = false;
                if (self->m_recordingService.audioService().recordingLimitState().state
                    == RecordingLimitState::Case::StoppedAtLimit) {
                    Log::debug("observeRecordingService()",
                        QStringLiteral("Recording limit reached, auto-processing..."), category);
                    self->stopAndProcessRecording();
                }
            },
            Qt::QueuedConnection);
    });
}

ShortcutCoordinator::Handlers RecordingPanelViewModel::shortcutHandlers()
{
    QPointer<RecordingPanelViewModel> self(this);
    const auto weak = [self](void (RecordingPanelViewModel::*operation)()) {
        return [self, operation] {
            if (self)
                (self.data()->*operation)();
        };
    };
    const auto flag = [self](FeatureFlag f) { return [self, f] { return self && self->hasFeatureFlag(f); }; };
    // Above this subsystem: called through the callables.
    const auto above = [self](std::function<void()> RecordingPanelViewModel::*callable) {
        return [self, callable] {
            if (self)
                (self.data()->*callable)();
        };
    };
    ShortcutCoordinator::Handlers h;
    h.isRecording = [self] { return self && self->m_sessionState.kind() == RecordingSessionState::Kind::Recording; };
    h.canUseAssistantMode = flag(FeatureFlag::AssistantMode);
    h.canUseQuickFix = flag(FeatureFlag::QuickFix);
    h.onDictationStartRequested = weak(&RecordingPanelViewModel::handleDictationStartRequested);
    h.onDictationStopRequested = weak(&RecordingPanelViewModel::stopAndProcessRecording);
    h.onDictationHandsFreeRequested = weak(&RecordingPanelViewModel::handleDictationHandsFreeRequested);
    h.onHandsFreeStopRequested = weak(&RecordingPanelViewModel::handleHandsFreeStopRequested);
    h.onAssistantStartRequested = [self] {
        if (self)
            self->startRecording(true);
    };
    h.onAssistantPromotionRequested = weak(&RecordingPanelViewModel::handleAssistantShortcutPressed);
    h.onAssistantStopRequested = weak(&RecordingPanelViewModel::stopAndProcessRecording);
    h.onAssistantHandsFreeRequested = weak(&RecordingPanelViewModel::handleAssistantHandsFreeRequested);
    h.onAssistantHandsFreeStopRequested = weak(&RecordingPanelViewModel::stopAssistantHandsFreeFromShortcut);
    h.onHandsFreeReturnPressed = weak(&RecordingPanelViewModel::handleHandsFreeReturnPressed);
    h.onConversationShortcut = above(&RecordingPanelViewModel::m_toggleConversationPanel);
    h.onQuickFix = above(&RecordingPanelViewModel::m_startQuickFix);
    h.onShowLastQuickFix = above(&RecordingPanelViewModel::m_showLastQuickFix);
    return h;
}

void RecordingPanelViewModel::installShortcutHandlers()
{
    m_shortcutCoordinator.start(shortcutHandlers());
}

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
            { { QStringLiteral("error"), LogValue(describe(error)) } });
        setSessionState(presentError(error));
    }
}

// --- stopping and processing

void RecordingPanelViewModel::stopAndProcessRecording()
{
    switch (m_sessionState.kind()) {
    case RecordingSessionState::Kind::Recording: {
        if (m_processingTask)
            m_processingTask->cancel();
        const quint64 generation = m_recordingSessionGeneration;
        QPointer<RecordingPanelViewModel> self(this);
        m_processingTask = CancellableTask::start(
            [self, generation](CancellationToken token) -> QCoro::Task<void> {
                if (self)
                    co_await self->processRecording(generation, std::move(token));
            },
            category, QString::fromLatin1(stopOperation));
        return;
    }
    case RecordingSessionState::Kind::Processing:
        Log::debug(stopOperation, QStringLiteral("stopAndProcessRecording called while already processing, ignoring"),
            category);
        return;
    case RecordingSessionState::Kind::MicrophoneNoSignal:
        Log::debug(stopOperation,
            QStringLiteral(
                "stopAndProcessRecording ignored \u2014 session is no-signal banner (recording already stopped)"),
            category);
        return;
    default:
        Log::error(stopOperation,
            QStringLiteral("stopAndProcessRecording called but session is idle or error, ignoring"), category);
        return;
    }
}

QCoro::Task<void> RecordingPanelViewModel::processRecording(quint64 generation, CancellationToken token)
{
    QPointer<RecordingPanelViewModel> self(this);
    // A slot is cleared only while it still holds the task waited for: a newer session's task
    // must stay for its own stop to wait on.
    for (CancellableTaskHandle RecordingPanelViewModel::*slot :
        { &RecordingPanelViewModel::m_startSessionTask, &RecordingPanelViewModel::m_contextCaptureTask }) {
        const CancellableTaskHandle task = this->*slot;
        if (!task)
            continue;
        co_await task->finished();
        if (!self)
            co_return;
        if (this->*slot == task)
            (this->*slot).reset();
    }
    if (!isCurrent(token, generation)) {
        Log::debug(stopOperation, QStringLiteral("Processing cancelled before starting"), category);
        co_return;
    }
    if (m_sessionState.kind() != RecordingSessionState::Kind::Recording) {
        Log::debug(stopOperation, QStringLiteral("Recording start failed before stop; keeping its state"), category);
        co_return;
    }
    if (!m_context) {
        Log::error(stopOperation,
            QStringLiteral("No context after start session finished \u2014 skipping stop/process"), category);
        // The recording the start began ends too: microphone off, file gone, volume back.
        m_recordingService.cancelRecording();
        returnShortcutEngineToIdle();
        setHandsFreeMode(false);
        setAssistantModeActive(false);
        m_shortcutCoordinator.setPendingAutoSubmitAfterPaste(false);
        setSessionState(RecordingSessionState::idle());
        co_return;
    }
    const AppContext context = *m_context;
    setSessionState(RecordingSessionState::processing(), SessionStateAnimation::CapsuleSpring);
    returnShortcutEngineToIdle();
    setHandsFreeMode(false);
    if (!isCurrent(token, generation)) {
        Log::debug(stopOperation, QStringLiteral("Processing cancelled immediately after starting"), category);
        co_await leaveProcessing(RecordingSessionState::idle());
        co_return;
    }

    const std::optional<RecordingMode> modeOverride
        = m_isAssistantModeActive ? std::optional(RecordingMode::Assistant) : std::nullopt;
    const std::optional<bool> emailOverride = m_isEmailAppOverride() ? std::optional(true) : std::nullopt;
    RecordingService::AudioReadyCallback onAudioReady = audioReadyCallback(generation, token);
    RecordingService *service = &m_recordingService;
    std::optional<RecordingSessionResult> result;
    std::exception_ptr failure;
    try {
        result = co_await service->stopAndProcessRecording(
            context, modeOverride, emailOverride, std::move(onAudioReady), token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        co_await handleProcessingFailure(failure, generation, std::move(token));
    else
        co_await handleResult(std::move(*result), context, generation, std::move(token));
}

QCoro::Task<void> RecordingPanelViewModel::handleProcessingFailure(
    std::exception_ptr failure, quint64 generation, CancellationToken token)
{
    QPointer<RecordingPanelViewModel> self(this);
    bool cancelled = false;
    bool urlCancelled = false;
    std::optional<RecordingServiceError::Kind> serviceKind;
    std::optional<RecordingSessionState> errorState;
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError &) {
        cancelled = true;
    } catch (const std::exception &error) {
        if (RecordingService::errorObject(error).isURLError(PlatformError::Cancelled)) {
            urlCancelled = true;
        } else if (isCurrent(token, generation)) {
            if (const auto *serviceError = dynamic_cast<const RecordingServiceError *>(&error))
                serviceKind = serviceError->kind();
            if (serviceKind == RecordingServiceError::Kind::NoSpeechDetected)
                discardPendingDictationItem();
            if (!m_isAssistantModeActive
                && (serviceKind == RecordingServiceError::Kind::ProcessingFailed
                    || serviceKind == RecordingServiceError::Kind::ServerUnavailable)) {
                std::optional<DictationItem> failed = failPendingDictationItem();
                if (!failed)
                    failed = makeFailedDictationItem();
                if (failed)
                    errorState = RecordingSessionState::processingFailed(*failed);
            }
            if (!errorState) {
                failPendingDictationItem();
                reportError(error, QStringLiteral("stop_and_process"));
                Log::error(stopOperation, QStringLiteral("Error stopping and processing"), category,
                    { { QStringLiteral("error"), LogValue(describe(error)) } });
                setAssistantModeActive(false);
                m_shortcutCoordinator.setPendingAutoSubmitAfterPaste(false);
                errorState = presentError(error);
            }
        }
    }
    if (!isCurrent(token, generation))
        co_return;
    if (cancelled || urlCancelled) {
        if (cancelled)
            Log::debug(stopOperation, QStringLiteral("Processing was cancelled by user"), category);
        else
            Log::error(stopOperation, QStringLiteral("Processing was cancelled (URL error)"), category);
        failPendingDictationItem();
        co_await leaveProcessing(RecordingSessionState::idle());
    } else if (errorState) {
        co_await leaveProcessing(*errorState);
    } else {
        co_return;
    }
    if (!self)
        co_return;
    setAssistantModeActive(false);
    m_shortcutCoordinator.setPendingAutoSubmitAfterPaste(false);
}

// --- after the result

QCoro::Task<void> RecordingPanelViewModel::handleResult(
    RecordingSessionResult result, AppContext context, quint64 generation, CancellationToken token)
{
    QPointer<RecordingPanelViewModel> self(this);
    if (!isCurrent(token, generation)) {
        Log::debug(stopOperation, QStringLiteral("Processing cancelled after transcription finished"), category);
        co_return;
    }
    const std::optional<DictationItem> pending = takePendingDictationItem();
    const DictationInsertionFormatting::HistoryRepresentation representation
        = DictationInsertionFormatting::historyRepresentation(result);
    DictationItem completed;
    if (pending) {
        completed = *pending;
        if (result.sentPrecedingContext)
            completed.precedingContext = result.sentPrecedingContext;
    } else {
        completed.id = QUuid::createUuid();
        completed.precedingContext = result.sentPrecedingContext;
        completed.timestamp = m_clock.now();
        completed.sourceAppBundleId = result.sourceAppBundleId;
        completed.sourceURL = result.sourceURL;
        completed.audioFileURL = audioFileURLOf(result.audioFilePath);
        completed.duration = result.recordingDuration;
    }
    completed.originalText = result.transcript;
    applyHistoryRepresentation(completed, representation);
    completed.processingStatus = DictationProcessingStatus::Completed;
    // Handed to the store before the first suspension, so a later correction lands after it.
    if (pending)
        detach(m_dictationHistory.replaceItem(pending->id, completed), stopOperation);

    co_await leaveProcessing(RecordingSessionState::idle(), token);
    if (!self)
        co_return;
    const bool autoSubmit = m_shortcutCoordinator.pendingAutoSubmitAfterPaste();
    m_shortcutCoordinator.setPendingAutoSubmitAfterPaste(false);
    std::optional<PasteOutcome> outcome;
    if (result.mode == RecordingMode::Assistant)
        outcome = co_await m_actionHandler.handleAssistantMode(result, context);
    else
        outcome = co_await m_actionHandler.handleDictation(result, context, autoSubmit);
    if (!self)
        co_return;
    if (!isCurrent(token, generation)) {
        Log::debug(stopOperation,
            QStringLiteral("Processing abandoned after paste \u2014 superseded by a newer session"), category);
        co_return;
    }

    if (outcome && !outcome->success) {
        const QString fallback = result.deleteBefore
            ? DictationInsertionFormatting::splitLeadingSeam(outcome->text).rest
            : DictationInsertionFormatting::trimTrailingSpacesAndTabs(
                DictationInsertionFormatting::trimLeadingSpacesAndTabs(outcome->text));
        copyFallbackText(fallback);
        showTranscriptFallback(fallback);
    }
    if (pending && outcome && outcome->serverDeletionRejected) {
        DictationItem corrected = completed;
        applyHistoryRepresentation(
            corrected, { .text = DictationInsertionFormatting::splitLeadingSeam(outcome->text).rest });
        co_await m_dictationHistory.replaceItem(pending->id, corrected);
        if (!self)
            co_return;
    }
    Log::debug(stopOperation, QStringLiteral("Processed transcript"), category,
        { { QStringLiteral("processed_transcript"), LogValue::secret(result.processedTranscript) } });
    setAssistantModeActive(false);
    trackTranscriptionCompleted(result, completed, pending.has_value());
    if (result.mode == RecordingMode::Dictation && outcome && outcome->success && isDictionaryAutoAddEnabled(m_defaults)
        && hasFeatureFlag(FeatureFlag::DictionaryAutoAdd))
        startPostPasteLearning(result.processedTranscript, outcome->targetSnapshot);
}

void RecordingPanelViewModel::copyFallbackText(const QString &text)
{
    // Nothing to show: the user's pasteboard stays as it is.
    if (UnicodeText::trimmed(text).isEmpty())
        return;
    m_pasteboard.clearContents();
    PasteboardItem item;
    item.set(PasteboardType::string, text.toUtf8());
    m_pasteboard.writeItems({ item });
}

void RecordingPanelViewModel::startPostPasteLearning(
    const QString &text, const std::optional<PasteTargetSnapshot> &target)
{
    cancelPostPasteLearning();
    m_postPasteLearningTask = CancellableTask::start(
        [watch = m_watchPastedText, text, target](
            CancellationToken token) -> QCoro::Task<void> { co_await watch(text, target, std::move(token)); },
        category, QString::fromLatin1(stopOperation));
}

// --- reset, cancellation, errors

void RecordingPanelViewModel::cancelPostPasteLearning()
{
    if (m_postPasteLearningTask) {
        m_postPasteLearningTask->cancel();
        m_postPasteLearningTask.reset();
    }
}

void RecordingPanelViewModel::resetShortcutModes()
{
    m_shortcutCoordinator.reset();
    setHandsFreeMode(false);
    setAssistantModeActive(false);
    m_shortcutCoordinator.setPendingAutoSubmitAfterPaste(false);
}

void RecordingPanelViewModel::resetSession()
{
    setRecordingSessionGeneration(m_recordingSessionGeneration + 1);
    if (m_processingTask) {
        m_processingTask->cancel();
        m_processingTask.reset();
    }
    failPendingDictationItem();
}

QCoro::Task<void> RecordingPanelViewModel::leaveProcessing(RecordingSessionState next, CancellationToken token)
{
    if (m_sessionState.kind() != RecordingSessionState::Kind::Processing) {
        setSessionState(next);
        co_return;
    }
    if (m_isCapsuleDismissing)
        co_return;
    setCapsuleDismissing(true, SessionStateAnimation::CapsuleSpring);
    QPointer<RecordingPanelViewModel> self(this);
    // The caller's cancellation only shortens the pause; the state is set all the same.
    co_await m_clock.sleep(capsuleDismissPause, token);
    if (!self)
        co_return;
    setSessionState(next);
    setCapsuleDismissing(false);
}

void RecordingPanelViewModel::cancelProcessing()
{
    Log::debug("cancelProcessing()", QStringLiteral("Cancelling processing"), category);
    resetSession();
    if (const auto finish = m_recordingService.inFlightRealtimeFinish()) {
        finish->cancel();
        m_recordingService.setInFlightRealtimeFinish(nullptr);
    }
    cancelPostPasteLearning();
    resetShortcutModes();
    QPointer<RecordingPanelViewModel> self(this);
    // Not kept in a slot: nothing else cancels the return to idle.
    CancellableTask::start(
        [self](CancellationToken) -> QCoro::Task<void> {
            if (!self)
                co_return;
            co_await self->leaveProcessing(RecordingSessionState::idle());
            if (self)
                Log::debug("cancelProcessing()", QStringLiteral("Processing cancelled, state reset to idle"), category);
        },
        category, QStringLiteral("cancelProcessing()"));
}

void RecordingPanelViewModel::cancelRecording()
{
    Log::debug("cancelRecording()", QStringLiteral("Cancelling recording"), category);
    for (CancellableTaskHandle *task : { &m_startSessionTask, &m_contextCaptureTask })
        if (*task) {
            (*task)->cancel();
            task->reset();
        }
    resetSession();
    cancelPostPasteLearning();
    m_recordingService.cancelRecording();
    resetShortcutModes();
    setSessionState(RecordingSessionState::idle());
    Log::debug("cancelRecording()", QStringLiteral("Recording cancelled, state reset to idle"), category);
}

RecordingSessionState RecordingPanelViewModel::presentError(const std::exception &error)
{
    if (const auto *serviceError = dynamic_cast<const RecordingServiceError *>(&error)) {
        switch (serviceError->kind()) {
        case RecordingServiceError::Kind::NoSpeechDetected:
            return RecordingSessionState::idle();
        case RecordingServiceError::Kind::RecordingTooShort: {
            // A stored value that is not an integer counts as never shown.
            if (m_defaults.integerValue(RecordingService::holdDownHintCountKey).value_or(0) > 2)
                return RecordingSessionState::idle();
            m_recordingService.incrementHoldDownHintCount();
            return RecordingSessionState::error(holdDownHint);
        }
        default:
            break;
        }
    }
    if (const auto *component = dynamic_cast<const ComponentError *>(&error))
        return RecordingSessionState::error(component->message());
    return RecordingSessionState::error(QString::fromUtf8(error.what()));
}

void RecordingPanelViewModel::selectMicrophone()
{
    m_showMainWindow();
    m_notifications.post(
        Notifications::openSettingsAtSection, { { QStringLiteral("settingsSection"), QStringLiteral("Dictation") } });
    setSessionState(RecordingSessionState::idle());
}

void RecordingPanelViewModel::reportError(const std::exception &error, const QString &stage)
{
    const auto *serviceError = dynamic_cast<const RecordingServiceError *>(&error);
    if (serviceError
        && (serviceError->kind() == RecordingServiceError::Kind::RecordingTooShort
            || serviceError->kind() == RecordingServiceError::Kind::NoSpeechDetected))
        return;
    const PlatformError object = RecordingService::errorObject(error);
    // The reporter runs the callback before it returns.
    CrashReporting::captureError(object, [&](CrashReportScope &scope) {
        scope.setTag(QStringLiteral("error_area"), QStringLiteral("recording_panel"));
        scope.setTag(QStringLiteral("recording_stage"), stage);
        if (serviceError) {
            static const QMap<RecordingServiceError::Kind, QString> details {
                { RecordingServiceError::Kind::NoAudioCaptured, QStringLiteral("validate_audio_duration") },
                { RecordingServiceError::Kind::ProcessingFailed, QStringLiteral("processing_failed") },
                { RecordingServiceError::Kind::RecordingFailed, QStringLiteral("recording_failed") },
                { RecordingServiceError::Kind::NoAudioFile, QStringLiteral("no_audio_file") },
                { RecordingServiceError::Kind::ServerUnavailable, QStringLiteral("server_unavailable") },
            };
            if (details.contains(serviceError->kind()))
                scope.setTag(QStringLiteral("recording_stage_detail"), details.value(serviceError->kind()));
            if (const auto &d = serviceError->diagnostics()) {
                scope.setExtra(QStringLiteral("audio_file_name"), d->audioFileName);
                scope.setExtra(QStringLiteral("audio_file_readable"), d->fileReadable);
                if (d->fileSizeBytes)
                    scope.setExtra(QStringLiteral("audio_file_size_bytes"), qint64(*d->fileSizeBytes));
                if (d->fileDurationSeconds)
                    scope.setExtra(QStringLiteral("audio_file_duration_s"), *d->fileDurationSeconds);
                if (d->wallclockDurationSeconds)
                    scope.setExtra(QStringLiteral("audio_wallclock_duration_s"), *d->wallclockDurationSeconds);
            }
        }
        // The case alone: payloads hold dictated text and learned terms, and the crash
        // service is a third party.
        scope.setExtra(QStringLiteral("session_state"), m_sessionState.caseName());
        scope.setExtra(QStringLiteral("error_domain"), object.domain);
        scope.setExtra(QStringLiteral("error_code"), object.code);
    });
}

// --- the pending record

RecordingService::AudioReadyCallback RecordingPanelViewModel::audioReadyCallback(
    quint64 generation, CancellationToken token)
{
    QPointer<RecordingPanelViewModel> self(this);
    return [self, generation, token](const QString &audioFilePath, double seconds) -> QCoro::Task<void> {
        if (!self)
            return []() -> QCoro::Task<void> { co_return; }();
        return self->recordPendingDictationItem(audioFilePath, seconds, generation, token);
    };
}

std::optional<QString> RecordingPanelViewModel::pendingPrecedingContext(const std::optional<AppContext> &context) const
{
    if (!context || m_isAssistantModeActive || context->trimmedSelectedText() || !context->pasteTargetSnapshot)
        return std::nullopt;
    const std::optional<QString> text
        = m_precedingText.precedingText(*context, RecordingService::precedingTextReadLimit);
    if (!text || UnicodeText::trimmed(*text).isEmpty())
        return std::nullopt;
    if (UnicodeText::graphemeCount(*text) > precedingContextLimit)
        return UnicodeText::graphemeSuffix(*text, precedingContextLimit);
    return text;
}

DictationItem RecordingPanelViewModel::makeRecord(
    const QString &audioFilePath, double duration, DictationProcessingStatus status) const
{
    DictationItem item;
    item.id = QUuid::createUuid();
    item.precedingContext = pendingPrecedingContext(m_context);
    item.timestamp = m_clock.now();
    if (m_context) {
        item.sourceAppBundleId = m_context->appBundleId;
        item.sourceURL = m_context->browserURL;
    }
    item.audioFileURL = audioFileURLOf(audioFilePath);
    item.duration = duration;
    item.processingStatus = status;
    return item;
}

QCoro::Task<void> RecordingPanelViewModel::recordPendingDictationItem(
    QString audioFilePath, double duration, quint64 generation, CancellationToken token)
{
    if (token.isCancelled() || m_recordingSessionGeneration != generation)
        co_return;
    const DictationItem item = makeRecord(audioFilePath, duration, DictationProcessingStatus::Processing);
    m_pendingDictationItem = item;
    // The history's own task holds what it needs; this frame may outlive the controller.
    co_await m_dictationHistory.addItem(item);
}

// --- failed records, analytics, cards

void RecordingPanelViewModel::detach(QCoro::Task<void> change, const char *operation)
{
    [](QCoro::Task<void> running, const char *label) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (const std::exception &error) {
            Log::error(label, QStringLiteral("History change failed"), category,
                { { QStringLiteral("error"), LogValue(QString::fromUtf8(error.what())) } });
        }
    }(std::move(change), operation);
}

std::optional<DictationItem> RecordingPanelViewModel::takePendingDictationItem()
{
    return std::exchange(m_pendingDictationItem, std::nullopt);
}

std::optional<DictationItem> RecordingPanelViewModel::failPendingDictationItem()
{
    const std::optional<DictationItem> pending = takePendingDictationItem();
    if (!pending)
        return std::nullopt;
    const DictationItem failed = pending->withStatus(DictationProcessingStatus::Failed);
    // Handed over now: the store's queue runs changes in call order, so this replacement
    // cannot overtake the pending record's addition.
    detach(m_dictationHistory.replaceItem(pending->id, failed), "failPendingDictationItem()");
    return failed;
}

void RecordingPanelViewModel::discardPendingDictationItem()
{
    if (const std::optional<DictationItem> pending = takePendingDictationItem())
        detach(m_dictationHistory.removeItem(pending->id), "discardPendingDictationItem()");
}

std::optional<DictationItem> RecordingPanelViewModel::makeFailedDictationItem()
{
    const AudioRecording &recorder = m_recordingService.audioService().audioRecorder();
    const std::optional<QString> file = recorder.recordingFileURL();
    if (!file)
        return std::nullopt;
    const DictationItem item = makeRecord(*file, recorder.lastRecordingDuration(), DictationProcessingStatus::Failed);
    detach(m_dictationHistory.addItem(item), "makeFailedDictationItem()");
    return item;
}

std::optional<qint64> RecordingPanelViewModel::milliseconds(double seconds)
{
    const double product = std::trunc(seconds * 1000.0);
    // 2^63 is exact as a double; every double below it fits.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(product) || product >= limit || product < -limit)
        return std::nullopt;
    return qint64(product);
}

QVariantMap RecordingPanelViewModel::transcriptionCompletedProperties(
    const RecordingSessionResult &r, const DictationItem &item, const AppDisplayNameProvider *appDisplayNames)
{
    const QString unknown = QStringLiteral("unknown");
    std::optional<QString> appName;
    if (item.sourceAppBundleId && appDisplayNames)
        appName = appDisplayNames->appDisplayName(*item.sourceAppBundleId);
    QVariantMap p {
        { QStringLiteral("mode"), rawValue(r.mode) },
        { QStringLiteral("client_platform"), QStringLiteral("mac") },
        { QStringLiteral("source_app"), appName.value_or(unknown) },
        { QStringLiteral("source_bundle_id"), item.sourceAppBundleId.value_or(unknown) },
    };
    auto put = [&p](const char *key, std::optional<double> seconds) {
        if (!seconds)
            return;
        if (const auto ms = milliseconds(*seconds))
            p.insert(QString::fromLatin1(key), *ms);
    };
    put("recording_duration_ms", r.recordingDuration);
    put("processing_time_ms", r.processingDuration);
    put("transcription_time_ms", r.transcriptionDuration);
    put("server_total_time_ms", r.serverTotalDuration);
    put("network_time_ms", r.networkDuration);
    put("app_total_time_ms", r.appTotalDuration);
    if (r.mode == RecordingMode::Dictation)
        p.insert(QStringLiteral("dictation_id"), UuidText::of(item.id));
    if (item.sourceURL) {
        const QUrl url(*item.sourceURL, QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty())
            p.insert(QStringLiteral("source_website"), url.host());
    }
    put("stop_to_raw_transcript_time_ms", r.stopToRawTranscriptDuration);
    put("stop_to_processed_transcript_time_ms", r.stopToProcessedTranscriptDuration);
    if (r.stopToProcessedTranscriptDuration) {
        put("finish_round_trip_time_ms", r.networkDuration);
        const double overhead = r.networkDuration - *r.stopToProcessedTranscriptDuration;
        put("finish_client_network_overhead_ms", overhead < 0 ? 0.0 : overhead); // NaN stays NaN: left out
    }
    put("groq_provider_time_ms", r.llmProviderTotalTime);
    put("groq_network_overhead_ms", r.llmProviderNetworkOverhead);
    return p;
}

void RecordingPanelViewModel::trackTranscriptionCompleted(
    const RecordingSessionResult &result, const DictationItem &item, bool hadPendingItem)
{
    // The analytics client sends on its own queue; nothing here waits.
    ProductAnalytics::capture(
        QStringLiteral("transcription_completed"), transcriptionCompletedProperties(result, item, &m_appDisplayNames));
    // A dictation without a pending record gets its history entry here; assistant requests
    // never enter the history this way.
    if (result.mode == RecordingMode::Dictation && !hadPendingItem)
        detach(m_dictationHistory.addItem(item), "trackTranscriptionCompleted(_:item:hadPendingItem:)");
}

void RecordingPanelViewModel::showTranscriptFallback(const QString &text)
{
    const QString trimmed = UnicodeText::trimmed(text);
    if (trimmed.isEmpty())
        return;
    setSessionState(RecordingSessionState::fallback(trimmed), SessionStateAnimation::EaseInOut);
}

void RecordingPanelViewModel::showVocabularyLearned(const QList<VocabularyTerm> &terms)
{
    // The learner's card comes in with its slide and fade.
    setSessionState(RecordingSessionState::vocabularyLearned(terms), SessionStateAnimation::EaseInOut);
}

void RecordingPanelViewModel::undoVocabularyLearned(const QList<VocabularyTerm> &terms)
{
    if (terms.isEmpty())
        return;
    // One removal and one save per term; a failed save is logged by the store.
    for (const VocabularyTerm &term : terms)
        m_dictionaryStore.deleteTerm(term.id);
    setSessionState(RecordingSessionState::idle(), SessionStateAnimation::EaseInOut);
}

} // namespace lirwen
