#include "panel/PanelSession.h"

#include "audio/AudioService.h"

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
