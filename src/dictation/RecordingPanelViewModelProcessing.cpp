// The stop of a RecordingPanelViewModel session, its processing, and what follows the result:
// the history record, the paste or the assistant, the fallback and the learning after a paste.
#include "dictation/DictationInsertionFormatting.h"
#include "dictation/RecordingPanelViewModel.h"
#include "dictation/RetriedDictationItem.h"
#include "dictionary/DictionaryAutoAdd.h"
#include "history/DictationHistory.h"
#include "platform/Log.h"
#include "platform/Pasteboard.h"
#include "platform/UnicodeText.h"

#include <QPointer>

namespace lirwen {

namespace {

const QString &category = LogCategory::recording;
constexpr const char *stopOperation = "stopAndProcessRecording()";

} // namespace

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
                    { { QStringLiteral("error"), LogValue(describeError(error)) } });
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
    if (result.mode == RecordingMode::Dictation && outcome && outcome->success
        && dictionaryAutoAddSetting.read(m_defaults) && hasFeatureFlag(FeatureFlag::DictionaryAutoAdd))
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

} // namespace lirwen
