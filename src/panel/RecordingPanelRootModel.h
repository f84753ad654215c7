#pragma once

#include "panel/ProcessingFailedPanelViewModel.h"
#include "panel/RecordingCapsule.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class Clock;
class NotificationCenter;
class PanelSession;

// What the panel's root view shows for the session's state: the capsule or one card, the
// card's texts, its identity (a new identity makes a new card with a new countdown) and the
// transition, which plays only when the state came with an animation. The closures the cards
// end with are the invokables. GUI thread only.
class RecordingPanelRootModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the panel")
    Q_PROPERTY(ContentKind contentKind READ contentKind NOTIFY contentChanged)
    Q_PROPERTY(QString identity READ identity NOTIFY contentChanged)
    Q_PROPERTY(int cardGeneration READ cardGeneration NOTIFY cardGenerationChanged)
    Q_PROPERTY(Transition transition READ transition NOTIFY contentChanged)
    Q_PROPERTY(bool animated READ animated NOTIFY contentChanged)
    Q_PROPERTY(QString text READ text NOTIFY contentChanged)
    Q_PROPERTY(bool isHoldDownHint READ isHoldDownHint NOTIFY contentChanged)
    Q_PROPERTY(QString microphoneMessage READ microphoneMessage NOTIFY contentChanged)
    Q_PROPERTY(QString fallbackAccessibleLabel READ fallbackAccessibleLabel NOTIFY contentChanged)
    Q_PROPERTY(QString learnedTitle READ learnedTitle NOTIFY contentChanged)
    Q_PROPERTY(QString learnedMessage READ learnedMessage NOTIFY contentChanged)
    // The capsule.
    Q_PROPERTY(bool hasCapsule READ hasCapsule NOTIFY capsuleChanged)
    Q_PROPERTY(CapsulePhase capsulePhase READ capsulePhase NOTIFY capsuleChanged)
    Q_PROPERTY(double powerLevel READ powerLevel NOTIFY capsuleChanged)
    Q_PROPERTY(bool isHandsFreeMode READ isHandsFreeMode NOTIFY capsuleChanged)
    Q_PROPERTY(bool isAssistantModeActive READ isAssistantModeActive NOTIFY capsuleChanged)
    // Seconds shown by the recording-limit warning; -1 for none.
    Q_PROPERTY(int limitSecondsRemaining READ limitSecondsRemaining NOTIFY capsuleChanged)
    Q_PROPERTY(double dismissOpacity READ dismissOpacity NOTIFY dismissOpacityChanged)
    // The processing-failed card's model: a new one for each failed dictation; null otherwise.
    Q_PROPERTY(lirwen::ProcessingFailedPanelViewModel *failedCard READ failedCard NOTIFY cardGenerationChanged)

public:
    enum class ContentKind {
        Capsule,
        Fallback,
        OfflineNotice,
        Error,
        UpdateRequired,
        ProcessingFailed,
        VocabularyLearned,
        MicrophoneNoSignal,
    };
    Q_ENUM(ContentKind)
    enum class Transition { Fade, SlideDown, MoveFromTop };
    Q_ENUM(Transition)
    enum class CapsulePhase { Recording, Processing, Dismissing };
    Q_ENUM(CapsulePhase)

    // `retry`: what the processing-failed card's retry needs.
    RecordingPanelRootModel(PanelSession &session, NotificationCenter &notifications, Clock &clock,
        ProcessingFailedPanelViewModel::Services retry, QObject *parent = nullptr);

    ProcessingFailedPanelViewModel *failedCard() const { return m_failedCard; }

    ContentKind contentKind() const { return m_kind; }
    QString identity() const { return m_identity; }
    int cardGeneration() const { return m_cardGeneration; }
    Transition transition() const;
    bool animated() const { return m_animated; }
    QString text() const;
    bool isHoldDownHint() const;
    QString microphoneMessage() const;
    QString fallbackAccessibleLabel() const;
    QString learnedTitle() const;
    QString learnedMessage() const;

    std::optional<RecordingCapsuleDisplayState> displayState() const { return m_display; }
    bool hasCapsule() const { return m_display.has_value(); }
    CapsulePhase capsulePhase() const;
    double powerLevel() const { return m_display ? m_display->powerLevel : 0.0; }
    bool isHandsFreeMode() const { return m_display && m_display->isHandsFreeMode; }
    bool isAssistantModeActive() const { return m_display && m_display->isAssistantModeActive; }
    int limitSecondsRemaining() const { return m_limitSeconds; }
    double dismissOpacity() const { return m_fade.dismissOpacity(); }

    static ContentKind kindOf(const RecordingSessionState &state);
    // The card's identity: its kind's name where one card of a kind stays on screen, the
    // failed item's id, or the learned terms' ids.
    static QString identityOf(const RecordingSessionState &state);

    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void update();
    Q_INVOKABLE void selectMicrophone();
    Q_INVOKABLE void undo();

signals:
    void contentChanged();
    void cardGenerationChanged();
    void capsuleChanged();
    void dismissOpacityChanged();

private:
    void readState();
    void readCapsule();
    void replaceFailedCard();

    PanelSession &m_session;
    NotificationCenter &m_notifications;
    CapsuleDismissFade m_fade;
    RecordingSessionState m_state;
    ContentKind m_kind = ContentKind::Capsule;
    QString m_identity;
    int m_cardGeneration = 0;
    bool m_animated = false;
    std::optional<RecordingCapsuleDisplayState> m_display;
    int m_limitSeconds = -1;
    ProcessingFailedPanelViewModel::Services m_retryServices;
    QPointer<ProcessingFailedPanelViewModel> m_failedCard;
};

} // namespace lirwen
