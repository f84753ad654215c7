#pragma once

#include "audio/RecordingLimitState.h"
#include "dictation/RecordingPanelViewModel.h"
#include "dictation/RecordingSessionResult.h"
#include "dictation/RecordingSessionState.h"
#include "insertion/PasteEngine.h"
#include "platform/OneShotSignal.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace lirwen {

class AudioService;

// What the panel reads of the session controller and its audio service, and the operations
// its cards call. The application passes the controller through ControllerPanelSession; the
// demo tool, the catalogue and the tests drive a ManualPanelSession.
class PanelSession : public QObject {
    Q_OBJECT
public:
    using Animation = RecordingPanelViewModel::SessionStateAnimation;
    using StateCallback = std::function<void(const RecordingSessionState &)>;

    using QObject::QObject;

    virtual RecordingSessionState sessionState() const = 0;
    // The animation that went with the latest assignment.
    virtual Animation sessionStateAnimation() const = 0;
    virtual bool isHandsFreeMode() const = 0;
    virtual bool isAssistantModeActive() const = 0;
    virtual bool isCapsuleDismissing() const = 0;
    virtual QList<double> audioLevels() const = 0;
    virtual RecordingLimitState recordingLimitState() const = 0;

    virtual void setSessionState(const RecordingSessionState &state) = 0;
    virtual void cancelProcessing() = 0;
    virtual void cancelRecording() = 0;
    virtual void selectMicrophone() = 0;
    virtual void undoVocabularyLearned(const QList<VocabularyTerm> &terms) = 0;
    // Called on every assignment, also of an equal state (the panel's manager sets it).
    virtual void setOnSessionStateChanged(StateCallback callback) = 0;

    // What the processing-failed card's retry uses of the controller.
    virtual quint64 recordingSessionGeneration() const = 0;
    virtual QCoro::Task<RecordingSessionResult> retryProcessRecording(QString audioFilePath,
        std::optional<QString> sourceAppBundleId, std::optional<QString> sourceURL,
        std::optional<QString> precedingContext)
        = 0;
    // The action handler: the assistant for an assistant result, else the dictation paste
    // without auto-submit.
    virtual QCoro::Task<std::optional<PasteOutcome>> insertRetriedResult(
        RecordingSessionResult result, AppContext context)
        = 0;
    virtual QCoro::Task<void> replaceHistoryItem(QUuid id, DictationItem item) = 0;
    virtual void reportError(const std::exception &error, const QString &stage) = 0;
    virtual RecordingSessionState presentError(const std::exception &error) = 0;
    virtual void showTranscriptFallback(const QString &text) = 0;

signals:
    // A change of the state (not an equal assignment).
    void sessionStateChanged();
    // Hands-free, assistant or the capsule's dismissal.
    void modeChanged();
    // The levels or the limit.
    void audioChanged();
};

// The real controller and its recording service's audio.
class ControllerPanelSession final : public PanelSession {
    Q_OBJECT
public:
    ControllerPanelSession(RecordingPanelViewModel &controller, AudioService &audio, QObject *parent = nullptr);

    RecordingSessionState sessionState() const override { return m_controller.sessionState(); }
    Animation sessionStateAnimation() const override { return m_controller.sessionStateAnimation(); }
    bool isHandsFreeMode() const override { return m_controller.isHandsFreeMode(); }
    bool isAssistantModeActive() const override { return m_controller.isAssistantModeActive(); }
    bool isCapsuleDismissing() const override { return m_controller.isCapsuleDismissing(); }
    QList<double> audioLevels() const override;
    RecordingLimitState recordingLimitState() const override;

    void setSessionState(const RecordingSessionState &state) override { m_controller.setSessionState(state); }
    void cancelProcessing() override { m_controller.cancelProcessing(); }
    void cancelRecording() override { m_controller.cancelRecording(); }
    void selectMicrophone() override { m_controller.selectMicrophone(); }
    void undoVocabularyLearned(const QList<VocabularyTerm> &terms) override
    {
        m_controller.undoVocabularyLearned(terms);
    }
    void setOnSessionStateChanged(StateCallback callback) override
    {
        m_controller.setOnSessionStateChanged(std::move(callback));
    }

    quint64 recordingSessionGeneration() const override { return m_controller.recordingSessionGeneration(); }
    QCoro::Task<RecordingSessionResult> retryProcessRecording(QString audioFilePath,
        std::optional<QString> sourceAppBundleId, std::optional<QString> sourceURL,
        std::optional<QString> precedingContext) override;
    QCoro::Task<std::optional<PasteOutcome>> insertRetriedResult(
        RecordingSessionResult result, AppContext context) override;
    QCoro::Task<void> replaceHistoryItem(QUuid id, DictationItem item) override;
    void reportError(const std::exception &error, const QString &stage) override
    {
        m_controller.reportError(error, stage);
    }
    RecordingSessionState presentError(const std::exception &error) override
    {
        return m_controller.presentError(error);
    }
    void showTranscriptFallback(const QString &text) override { m_controller.showTranscriptFallback(text); }

private:
    RecordingPanelViewModel &m_controller;
    AudioService &m_audio;
};

// A session driven by hand: assignments store and call back as the controller does; the
// operations are recorded and end in idle as the controller's do.
class ManualPanelSession final : public PanelSession {
    Q_OBJECT
public:
    using PanelSession::PanelSession;

    RecordingSessionState sessionState() const override { return m_state; }
    Animation sessionStateAnimation() const override { return m_animation; }
    bool isHandsFreeMode() const override { return m_handsFree; }
    bool isAssistantModeActive() const override { return m_assistant; }
    bool isCapsuleDismissing() const override { return m_dismissing; }
    QList<double> audioLevels() const override { return m_levels; }
    RecordingLimitState recordingLimitState() const override { return m_limit; }

    void setSessionState(const RecordingSessionState &state) override { assign(state, Animation::None); }
    void assign(const RecordingSessionState &state, Animation animation);
    void cancelProcessing() override;
    void cancelRecording() override;
    void selectMicrophone() override;
    void undoVocabularyLearned(const QList<VocabularyTerm> &terms) override;
    void setOnSessionStateChanged(StateCallback callback) override { m_callback = std::move(callback); }

    quint64 recordingSessionGeneration() const override { return m_generation; }
    // Each retry waits until finishRetry() or failRetry() settles it, oldest first.
    QCoro::Task<RecordingSessionResult> retryProcessRecording(QString audioFilePath,
        std::optional<QString> sourceAppBundleId, std::optional<QString> sourceURL,
        std::optional<QString> precedingContext) override;
    // Answers with insertOutcome (none by default), recording the result and the context.
    QCoro::Task<std::optional<PasteOutcome>> insertRetriedResult(
        RecordingSessionResult result, AppContext context) override;
    QCoro::Task<void> replaceHistoryItem(QUuid id, DictationItem item) override;
    void reportError(const std::exception &error, const QString &stage) override;
    // An error card with the error's message.
    RecordingSessionState presentError(const std::exception &error) override;
    // As the controller: a fallback card for a text that is not blank.
    void showTranscriptFallback(const QString &text) override;

    void setModes(bool handsFree, bool assistant);
    void setCapsuleDismissing(bool value);
    void setAudio(QList<double> levels, RecordingLimitState limit = RecordingLimitState::normal());

    // Starts a new recording session: a later generation.
    void beginNewSession() { ++m_generation; }
    void finishRetry(RecordingSessionResult result);
    void failRetry(std::exception_ptr error);
    int pendingRetries() const { return int(m_retries.size()); }

    struct RetryCall {
        QString audioFilePath;
        std::optional<QString> sourceAppBundleId;
        std::optional<QString> sourceURL;
        std::optional<QString> precedingContext;
    };
    QList<RetryCall> retryCalls;
    std::optional<PasteOutcome> insertOutcome;
    QList<QPair<RecordingSessionResult, AppContext>> insertions;
    QList<QPair<QUuid, DictationItem>> replacedItems;
    QList<QPair<QString, QString>> reportedErrors; // stage, message

    // What the cards called, in order ("cancelProcessing", "selectMicrophone", "undo:N", ...).
    QStringList calls;

private:
    QList<std::shared_ptr<OneShotSignal::Outcome<RecordingSessionResult>>> m_retries;
    quint64 m_generation = 1;
    RecordingSessionState m_state;
    Animation m_animation = Animation::None;
    bool m_handsFree = false;
    bool m_assistant = false;
    bool m_dismissing = false;
    QList<double> m_levels;
    RecordingLimitState m_limit;
    StateCallback m_callback;
};

} // namespace lirwen
