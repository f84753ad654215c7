#include "dictation/RecordingPanelViewModel.h"

#include "app/CrashReporting.h"
#include "app/ProductAnalytics.h"
#include "audio/AudioRecording.h"
#include "audio/AudioService.h"
#include "backend/RealtimeRecordingTranscription.h"
#include "dictation/PrecedingTextReader.h"
#include "dictionary/DictionaryStore.h"
#include "history/AppDisplayNameProvider.h"
#include "history/DictationHistory.h"
#include "platform/Log.h"
#include "platform/NetworkPathMonitor.h"
#include "platform/NotificationCenter.h"
#include "platform/UnicodeText.h"
#include "platform/UserDefaults.h"
#include "platform/UuidText.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <cmath>

namespace lirwen {

namespace {

const QString category = QStringLiteral("recording");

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
    m_shortcutCoordinator.reset();
    setHandsFreeMode(false);
    setAssistantModeActive(false);
    m_shortcutCoordinator.setPendingAutoSubmitAfterPaste(false);
    setSessionState(RecordingSessionState::microphoneNoSignal(deviceName));
}

void RecordingPanelViewModel::disableShortcuts()
{
    if (!m_shortcutsEnabled)
        return;
    m_shortcutCoordinator.stop();
    setShortcutsEnabled(false);
}

// --- reset, cancellation, errors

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
    if (m_postPasteLearningTask) {
        m_postPasteLearningTask->cancel();
        m_postPasteLearningTask.reset();
    }
    m_shortcutCoordinator.reset();
    setHandsFreeMode(false);
    setAssistantModeActive(false);
    m_shortcutCoordinator.setPendingAutoSubmitAfterPaste(false);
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
    if (m_postPasteLearningTask) {
        m_postPasteLearningTask->cancel();
        m_postPasteLearningTask.reset();
    }
    m_recordingService.cancelRecording();
    m_shortcutCoordinator.reset();
    setHandsFreeMode(false);
    setAssistantModeActive(false);
    m_shortcutCoordinator.setPendingAutoSubmitAfterPaste(false);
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
    if (m_showMainWindow)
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
    if (!context || m_isAssistantModeActive || context->trimmedSelectedText() || !context->pasteTargetSnapshot
        || !m_precedingText)
        return std::nullopt;
    const std::optional<QString> text
        = m_precedingText->precedingText(*context, RecordingService::precedingTextReadLimit);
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
        QStringLiteral("transcription_completed"), transcriptionCompletedProperties(result, item, m_appDisplayNames));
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
    setSessionState(RecordingSessionState::vocabularyLearned(terms));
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
