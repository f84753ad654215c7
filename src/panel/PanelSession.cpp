#include "panel/PanelSession.h"

#include "audio/AudioService.h"
#include "history/DictationHistory.h"
#include "platform/UnicodeText.h"

namespace lirwen {

ControllerPanelSession::ControllerPanelSession(
    RecordingPanelViewModel &controller, AudioService &audio, QObject *parent)
    : PanelSession(parent)
    , m_controller(controller)
    , m_audio(audio)
{
    connect(&controller, &RecordingPanelViewModel::sessionStateChanged, this, &PanelSession::sessionStateChanged);
    for (auto signal :
        { &RecordingPanelViewModel::isHandsFreeModeChanged, &RecordingPanelViewModel::isAssistantModeActiveChanged,
            &RecordingPanelViewModel::isCapsuleDismissingChanged })
        connect(&controller, signal, this, &PanelSession::modeChanged);
    connect(&audio, &AudioService::audioLevelsChanged, this, &PanelSession::audioChanged);
    connect(&audio, &AudioService::recordingLimitStateChanged, this, &PanelSession::audioChanged);
}

QList<double> ControllerPanelSession::audioLevels() const
{
    return m_audio.audioLevels();
}

RecordingLimitState ControllerPanelSession::recordingLimitState() const
{
    return m_audio.recordingLimitState();
}

QCoro::Task<RecordingSessionResult> ControllerPanelSession::retryProcessRecording(QString audioFilePath,
    std::optional<QString> sourceAppBundleId, std::optional<QString> sourceURL, std::optional<QString> precedingContext)
{
    return m_controller.recordingService().retryProcessRecording(
        std::move(audioFilePath), std::move(sourceAppBundleId), std::move(sourceURL), std::move(precedingContext));
}

QCoro::Task<std::optional<PasteOutcome>> ControllerPanelSession::insertRetriedResult(
    RecordingSessionResult result, AppContext context)
{
    RecordingActionHandler &handler = m_controller.actionHandler();
    if (result.mode == RecordingMode::Assistant) {
        std::optional<PasteOutcome> outcome
            = co_await handler.handleAssistantMode(std::move(result), std::move(context));
        co_return outcome;
    }
    PasteOutcome outcome = co_await handler.handleDictation(std::move(result), std::move(context), false);
    co_return std::optional<PasteOutcome>(std::move(outcome));
}

QCoro::Task<void> ControllerPanelSession::replaceHistoryItem(QUuid id, DictationItem item)
{
    return m_controller.dictationHistory().replaceItem(id, std::move(item));
}

void ManualPanelSession::assign(const RecordingSessionState &state, Animation animation)
{
    m_animation = animation;
    const bool changed = !(state == m_state);
    m_state = state;
    if (changed)
        emit sessionStateChanged();
    if (m_callback)
        m_callback(m_state);
}

void ManualPanelSession::cancelProcessing()
{
    calls.append(QStringLiteral("cancelProcessing"));
    assign(RecordingSessionState::idle(), Animation::None);
}

void ManualPanelSession::cancelRecording()
{
    calls.append(QStringLiteral("cancelRecording"));
    assign(RecordingSessionState::idle(), Animation::None);
}

void ManualPanelSession::selectMicrophone()
{
    calls.append(QStringLiteral("selectMicrophone"));
    assign(RecordingSessionState::idle(), Animation::None);
}

void ManualPanelSession::undoVocabularyLearned(const QList<VocabularyTerm> &terms)
{
    calls.append(QStringLiteral("undo:%1").arg(terms.size()));
    if (!terms.isEmpty())
        assign(RecordingSessionState::idle(), Animation::EaseInOut);
}

QCoro::Task<RecordingSessionResult> ManualPanelSession::retryProcessRecording(QString audioFilePath,
    std::optional<QString> sourceAppBundleId, std::optional<QString> sourceURL, std::optional<QString> precedingContext)
{
    retryCalls.append({ audioFilePath, sourceAppBundleId, sourceURL, precedingContext });
    auto outcome = std::make_shared<OneShotSignal::Outcome<RecordingSessionResult>>();
    m_retries.append(outcome);
    RecordingSessionResult result = co_await OneShotSignal::Outcome<RecordingSessionResult>::wait(outcome);
    co_return result;
}

void ManualPanelSession::finishRetry(RecordingSessionResult result)
{
    if (!m_retries.isEmpty())
        m_retries.takeFirst()->resolve(std::move(result));
}

void ManualPanelSession::failRetry(std::exception_ptr error)
{
    if (!m_retries.isEmpty())
        m_retries.takeFirst()->fail(std::move(error));
}

QCoro::Task<std::optional<PasteOutcome>> ManualPanelSession::insertRetriedResult(
    RecordingSessionResult result, AppContext context)
{
    insertions.append({ result, context });
    std::optional<PasteOutcome> outcome = insertOutcome;
    co_return outcome;
}

QCoro::Task<void> ManualPanelSession::replaceHistoryItem(QUuid id, DictationItem item)
{
    replacedItems.append({ id, std::move(item) });
    co_return;
}

void ManualPanelSession::reportError(const std::exception &error, const QString &stage)
{
    reportedErrors.append({ stage, QString::fromUtf8(error.what()) });
}

RecordingSessionState ManualPanelSession::presentError(const std::exception &error)
{
    return RecordingSessionState::error(QString::fromUtf8(error.what()));
}

void ManualPanelSession::showTranscriptFallback(const QString &text)
{
    const QString trimmed = UnicodeText::trimmed(text);
    if (!trimmed.isEmpty())
        assign(RecordingSessionState::fallback(trimmed), Animation::EaseInOut);
}

void ManualPanelSession::setModes(bool handsFree, bool assistant)
{
    if (handsFree == m_handsFree && assistant == m_assistant)
        return;
    m_handsFree = handsFree;
    m_assistant = assistant;
    emit modeChanged();
}

void ManualPanelSession::setCapsuleDismissing(bool value)
{
    if (value == m_dismissing)
        return;
    m_dismissing = value;
    emit modeChanged();
}

void ManualPanelSession::setAudio(QList<double> levels, RecordingLimitState limit)
{
    m_levels = std::move(levels);
    m_limit = limit;
    emit audioChanged();
}

} // namespace lirwen
