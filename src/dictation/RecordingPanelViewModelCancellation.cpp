// The reset and cancellation of a RecordingPanelViewModel session, and how its errors are
// shown and reported.
#include "app/CrashReporting.h"
#include "backend/RealtimeRecordingTranscription.h"
#include "dictation/RecordingPanelViewModel.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QPointer>

namespace lirwen {

namespace {

const QString &category = LogCategory::recording;

} // namespace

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
    return RecordingSessionState::error(describeError(error));
}

QString RecordingPanelViewModel::describeError(const std::exception &error)
{
    if (const auto *component = dynamic_cast<const ComponentError *>(&error))
        return component->message();
    return QString::fromUtf8(error.what());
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

} // namespace lirwen
