#include "panel/RecordingPanelRootModel.h"

#include "panel/PanelSession.h"
#include "panel/PanelTexts.h"
#include "platform/NotificationCenter.h"
#include "platform/UuidText.h"

namespace lirwen {

using Kind = RecordingSessionState::Kind;

RecordingPanelRootModel::RecordingPanelRootModel(PanelSession &session, NotificationCenter &notifications, Clock &clock,
    ProcessingFailedPanelViewModel::Services retry, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_notifications(notifications)
    , m_fade(clock)
    , m_retryServices(std::move(retry))
{
    connect(&m_fade, &CapsuleDismissFade::dismissOpacityChanged, this, &RecordingPanelRootModel::dismissOpacityChanged);
    connect(&session, &PanelSession::sessionStateChanged, this, &RecordingPanelRootModel::readState);
    connect(&session, &PanelSession::modeChanged, this, &RecordingPanelRootModel::readCapsule);
    connect(&session, &PanelSession::audioChanged, this, &RecordingPanelRootModel::readCapsule);
    m_state = session.sessionState();
    m_kind = kindOf(m_state);
    m_identity = identityOf(m_state);
    replaceFailedCard();
    readCapsule();
}

void RecordingPanelRootModel::replaceFailedCard()
{
    if (m_failedCard)
        m_failedCard->deleteLater(); // the view that shows it goes with the same change
    m_failedCard = nullptr;
    if (m_kind == ContentKind::ProcessingFailed && m_state.failedItem())
        m_failedCard = new ProcessingFailedPanelViewModel(
            *m_state.failedItem(), m_session, m_notifications, m_retryServices, this);
}

RecordingPanelRootModel::ContentKind RecordingPanelRootModel::kindOf(const RecordingSessionState &state)
{
    switch (state.kind()) {
    case Kind::Fallback:
        return ContentKind::Fallback;
    case Kind::OfflineNotice:
        return ContentKind::OfflineNotice;
    case Kind::Error:
        return ContentKind::Error;
    case Kind::UpdateRequired:
        return ContentKind::UpdateRequired;
    case Kind::ProcessingFailed:
        return ContentKind::ProcessingFailed;
    case Kind::VocabularyLearned:
        return ContentKind::VocabularyLearned;
    case Kind::MicrophoneNoSignal:
        return ContentKind::MicrophoneNoSignal;
    case Kind::Idle:
    case Kind::Recording:
    case Kind::Processing:
        break;
    }
    return ContentKind::Capsule;
}

QString RecordingPanelRootModel::identityOf(const RecordingSessionState &state)
{
    switch (state.kind()) {
    case Kind::ProcessingFailed:
        return UuidText::of(state.failedItem()->id);
    case Kind::VocabularyLearned:
        return PanelTexts::vocabularyLearnedIdentity(state.terms());
    case Kind::Idle:
    case Kind::Recording:
    case Kind::Processing:
        // One capsule for all three: its phases animate inside it.
        return QStringLiteral("capsule");
    default:
        return state.caseName();
    }
}

void RecordingPanelRootModel::readState()
{
    const RecordingSessionState state = m_session.sessionState();
    const ContentKind kind = kindOf(state);
    const QString identity = identityOf(state);
    const bool newCard = kind != m_kind || identity != m_identity;
    m_state = state;
    m_kind = kind;
    m_identity = identity;
    m_animated = m_session.sessionStateAnimation() != PanelSession::Animation::None;
    if (newCard) {
        replaceFailedCard();
        ++m_cardGeneration;
        emit cardGenerationChanged();
    }
    emit contentChanged();
    readCapsule();
}

void RecordingPanelRootModel::readCapsule()
{
    const auto display = RecordingCapsuleDisplayState::of(m_state, m_session.isHandsFreeMode(),
        m_session.isAssistantModeActive(), m_session.isCapsuleDismissing(), m_session.audioLevels());
    const auto limit = m_session.recordingLimitState();
    const int seconds = display && display->phase == RecordingCapsulePhase::Recording
            && limit.state == RecordingLimitState::Case::ApproachingLimit
        ? limit.secondsRemaining
        : -1;
    if (display == m_display && seconds == m_limitSeconds)
        return;
    const auto oldPhase = m_display ? std::optional(m_display->phase) : std::nullopt;
    const auto newPhase = display ? std::optional(display->phase) : std::nullopt;
    m_display = display;
    m_limitSeconds = seconds;
    if (oldPhase != newPhase) {
        if (newPhase)
            m_fade.phaseChanged(newPhase);
        else
            m_fade.cancel(); // the capsule went away
    }
    emit capsuleChanged();
}

RecordingPanelRootModel::Transition RecordingPanelRootModel::transition() const
{
    switch (m_kind) {
    case ContentKind::Fallback:
    case ContentKind::VocabularyLearned:
        return Transition::SlideDown;
    case ContentKind::MicrophoneNoSignal:
        return Transition::MoveFromTop;
    default:
        return Transition::Fade;
    }
}

RecordingPanelRootModel::CapsulePhase RecordingPanelRootModel::capsulePhase() const
{
    if (!m_display)
        return CapsulePhase::Recording;
    return static_cast<CapsulePhase>(m_display->phase);
}

QString RecordingPanelRootModel::text() const
{
    return m_state.kind() == Kind::MicrophoneNoSignal ? m_state.deviceName() : m_state.text();
}

bool RecordingPanelRootModel::isHoldDownHint() const
{
    return m_state.kind() == Kind::Error && PanelTexts::isHoldDownHint(m_state.text());
}

QString RecordingPanelRootModel::microphoneMessage() const
{
    return PanelTexts::microphoneNoSignalMessage(m_state.deviceName());
}

QString RecordingPanelRootModel::fallbackAccessibleLabel() const
{
    return PanelTexts::transcriptFallbackAccessibleLabel(m_state.text());
}

QString RecordingPanelRootModel::learnedTitle() const
{
    return PanelTexts::vocabularyLearnedTitle(m_state.terms());
}

QString RecordingPanelRootModel::learnedMessage() const
{
    return PanelTexts::vocabularyLearnedMessage(m_state.terms());
}

void RecordingPanelRootModel::dismiss()
{
    m_session.setSessionState(RecordingSessionState::idle());
}

void RecordingPanelRootModel::update()
{
    m_notifications.post(Notifications::triggerUpdateCheck);
    m_session.setSessionState(RecordingSessionState::idle());
}

void RecordingPanelRootModel::selectMicrophone()
{
    m_session.selectMicrophone();
}

void RecordingPanelRootModel::undo()
{
    // The terms the card on screen carries.
    if (m_state.kind() == Kind::VocabularyLearned)
        m_session.undoVocabularyLearned(m_state.terms());
}

} // namespace lirwen
