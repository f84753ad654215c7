#pragma once

#include "account/FeatureFlag.h"
#include "dictation/AppContext.h"
#include "dictation/RecordingActionHandler.h"
#include "dictation/RecordingService.h"
#include "dictation/RecordingSessionState.h"
#include "history/DictationItem.h"
#include "platform/CancellableTask.h"
#include "shortcuts/ShortcutCoordinator.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace lirwen {

class AppDisplayNameProvider;
class AssistantHandoff;
class CharacterPaletteTerminator;
class DictationHistory;
class DictionaryStore;
class KeyEventPoster;
class NetworkPathMonitor;
class NotificationCenter;
class PasteEngine;
class Pasteboard;
class PrecedingTextReader;
class ShortcutEventMonitor;
class ShortcutStore;
class UserDefaults;
struct VocabularyTerm;

// The one dictation session controller: the session's state, its tasks and generation
// counter, the pending history record, and what the recording panel reads. Owns the shortcut
// coordinator and the action handler. Made once by the application state; GUI thread only.
//
// Session work runs in CancellableTasks kept in the task slots, so a later operation can
// cancel them; each body holds the controller in a QPointer, and the destructor cancels every
// slot. History changes that nobody awaits reach the history store at once, in call order.
class RecordingPanelViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        lirwen::RecordingSessionState sessionState READ sessionState WRITE setSessionState NOTIFY sessionStateChanged)
    Q_PROPERTY(lirwen::RecordingPanelViewModel::SessionStateAnimation sessionStateAnimation READ sessionStateAnimation
            NOTIFY sessionStateAnimationChanged)
    Q_PROPERTY(bool isHandsFreeMode READ isHandsFreeMode NOTIFY isHandsFreeModeChanged)
    Q_PROPERTY(bool isAssistantModeActive READ isAssistantModeActive NOTIFY isAssistantModeActiveChanged)
    Q_PROPERTY(bool isCapsuleDismissing READ isCapsuleDismissing NOTIFY isCapsuleDismissingChanged)
    Q_PROPERTY(bool isNetworkAvailable READ isNetworkAvailable NOTIFY isNetworkAvailableChanged)
    Q_PROPERTY(bool shortcutsEnabled READ shortcutsEnabled NOTIFY shortcutsEnabledChanged)
    Q_PROPERTY(
        quint64 recordingSessionGeneration READ recordingSessionGeneration NOTIFY recordingSessionGenerationChanged)

public:
    // How the panel animates the next change: the capsule's spring (response 0.1 s, damping
    // 0.85, no blend) or a 0.3 s ease-in-out. Written just before the change it goes with.
    enum class SessionStateAnimation { None, CapsuleSpring, EaseInOut };
    Q_ENUM(SessionStateAnimation)
    static constexpr double capsuleSpringResponse = 0.1; // seconds
    static constexpr double capsuleSpringDamping = 0.85;
    static constexpr double easeInOutDuration = 0.3; // seconds

    using WatchPastedText = std::function<QCoro::Task<void>(
        QString text, std::optional<PasteTargetSnapshot> target, CancellationToken token)>;

    struct Services {
        RecordingService &recordingService;
        DictationHistory &dictationHistory;
        DictionaryStore &dictionaryStore;
        UserDefaults &defaults;
        Clock &clock;
        NotificationCenter &notifications;
        std::unique_ptr<NetworkPathMonitor> networkMonitor;
        // What the shortcut coordinator is built from.
        ShortcutStore &shortcutStore;
        ShortcutEventMonitor &shortcutMonitor;
        CharacterPaletteTerminator &characterPalette;
        // What the action handler is built from.
        PasteEngine &pasteEngine;
        KeyEventPoster &keyPoster;
        AssistantHandoff &assistant;
        // The history's application names ("unknown" in analytics for an application it lacks).
        const AppDisplayNameProvider &appDisplayNames;
        // The text before the caret of a context's target.
        PrecedingTextReader &precedingText;
        std::function<void()> showMainWindow;
        // The frontmost application's context at a start.
        std::function<QCoro::Task<AppContext>()> captureContext;
        // The version gate's answer.
        std::function<bool()> isUpdateRequired;
        // The signed-in user's flags.
        std::function<bool(FeatureFlag)> hasFeatureFlag;
        // Onboarding's e-mail demonstration is running.
        std::function<bool()> isEmailAppOverride;
        // The general pasteboard, for the text of a failed paste.
        Pasteboard &pasteboard;
        // Watches the pasted-into field for corrections to learn from, until the token ends it.
        WatchPastedText watchPastedText;
        // What stands above this subsystem: the conversation panel and the quick fix.
        std::function<void()> toggleConversationPanel;
        std::function<void()> startQuickFix;
        std::function<void()> showLastQuickFix;
    };

    static inline const QString holdDownHint = QStringLiteral("You need to hold down, not just tap.");
    static constexpr std::chrono::milliseconds capsuleDismissPause { 50 };
    static constexpr qsizetype precedingContextLimit = 500; // characters

    explicit RecordingPanelViewModel(Services services, QObject *parent = nullptr);
    // Cancels every task of the session; their bodies find the controller gone.
    ~RecordingPanelViewModel() override;

    // --- observed by the panel
    const RecordingSessionState &sessionState() const { return m_sessionState; }
    // Stores (notifying on a change), then calls onSessionStateChanged, also for an equal
    // value. The animation hint goes with this write; a plain write clears it.
    void setSessionState(const RecordingSessionState &state) { setSessionState(state, SessionStateAnimation::None); }
    void setSessionState(const RecordingSessionState &state, SessionStateAnimation animation);
    SessionStateAnimation sessionStateAnimation() const { return m_sessionStateAnimation; }
    bool isHandsFreeMode() const { return m_isHandsFreeMode; }
    bool isAssistantModeActive() const { return m_isAssistantModeActive; }
    bool isCapsuleDismissing() const { return m_isCapsuleDismissing; }
    bool isNetworkAvailable() const { return m_isNetworkAvailable; }
    bool shortcutsEnabled() const { return m_shortcutsEnabled; }
    void setShortcutsEnabled(bool value);
    quint64 recordingSessionGeneration() const { return m_recordingSessionGeneration; }

    // Set once by the panel's manager.
    void setOnSessionStateChanged(std::function<void(const RecordingSessionState &)> callback)
    {
        m_onSessionStateChanged = std::move(callback);
    }

    // --- plain accessors
    RecordingService &recordingService() const { return m_recordingService; }
    DictationHistory &dictationHistory() const { return m_dictationHistory; }
    ShortcutCoordinator &shortcutCoordinator() { return m_shortcutCoordinator; }
    RecordingActionHandler &actionHandler() { return m_actionHandler; }
    const std::optional<AppContext> &context() const { return m_context; }
    const std::optional<DictationItem> &pendingDictationItem() const { return m_pendingDictationItem; }
    const CancellableTaskHandle &startSessionTask() const { return m_startSessionTask; }
    const CancellableTaskHandle &contextCaptureTask() const { return m_contextCaptureTask; }
    const CancellableTaskHandle &processingTask() const { return m_processingTask; }
    const CancellableTaskHandle &postPasteLearningTask() const { return m_postPasteLearningTask; }

    // --- shortcut intents
    void handleDictationStartRequested();
    void handleDictationHandsFreeRequested();
    void handleHandsFreeStopRequested();
    void handleAssistantShortcutPressed();
    void handleAssistantHandsFreeRequested();
    void stopAssistantHandsFreeFromShortcut();
    void handleHandsFreeReturnPressed();
    // The only place a session begins; an accepted start is `recording` when this returns.
    void startRecording(bool assistantMode);
    // Stops and processes a recording in a task of its own; outside `recording` only logs.
    void stopAndProcessRecording();
    // The processing task's rest once the recording service returned a result for the session
    // of `generation`; a session no longer current drops it.
    QCoro::Task<void> handleResult(
        RecordingSessionResult result, AppContext context, quint64 generation, CancellationToken token = {});

    // --- shortcuts
    // Gives the coordinator the handler table. The caller checks and sets shortcutsEnabled.
    void installShortcutHandlers();
    // The table installShortcutHandlers() gives; every closure holds the controller weakly.
    ShortcutCoordinator::Handlers shortcutHandlers();
    // Stops the coordinator and clears the flag; nothing while the shortcuts are off.
    void disableShortcuts();

    // --- reset, cancellation, errors
    void resetSession();
    // Leaves processing after the capsule's 50 ms dismissal; from any other state at once. A
    // second call during a dismissal is dropped. The calling task's token ends the pause early.
    QCoro::Task<void> leaveProcessing(RecordingSessionState next, CancellationToken token = {});
    void cancelProcessing();
    void cancelRecording();
    RecordingSessionState presentError(const std::exception &error);
    void selectMicrophone();
    void reportError(const std::exception &error, const QString &stage);

    // --- the pending record
    // The recording service's audio callback for a processing task of generation G, whose
    // token tells the callback whether that task was cancelled.
    RecordingService::AudioReadyCallback audioReadyCallback(quint64 generation, CancellationToken token);
    std::optional<QString> pendingPrecedingContext(const std::optional<AppContext> &context) const;
    // Completes once the record reached the history; nothing is made for a cancelled token
    // or an older generation.
    QCoro::Task<void> recordPendingDictationItem(
        QString audioFilePath, double duration, quint64 generation, CancellationToken token = {});

    // --- failed records, analytics, cards
    std::optional<DictationItem> failPendingDictationItem();
    void discardPendingDictationItem();
    std::optional<DictationItem> makeFailedDictationItem();
    void trackTranscriptionCompleted(
        const RecordingSessionResult &result, const DictationItem &item, bool hadPendingItem);
    void showTranscriptFallback(const QString &text);
    void showVocabularyLearned(const QList<VocabularyTerm> &terms);
    void undoVocabularyLearned(const QList<VocabularyTerm> &terms);

    // The analytics properties of a completed dictation (also what the event carries).
    static QVariantMap transcriptionCompletedProperties(
        const RecordingSessionResult &result, const DictationItem &item, const AppDisplayNameProvider *appDisplayNames);
    // Seconds as whole milliseconds toward zero; none when not finite or beyond 64 bits.
    static std::optional<qint64> milliseconds(double seconds);

signals:
    void sessionStateChanged();
    void sessionStateAnimationChanged();
    void isHandsFreeModeChanged();
    void isAssistantModeActiveChanged();
    void isCapsuleDismissingChanged();
    void isNetworkAvailableChanged();
    void shortcutsEnabledChanged();
    void recordingSessionGenerationChanged();

private:
    // Sets what a test cannot reach through the shortcuts and the recording service alone.
    friend class RecordingPanelViewModelTestPeer;

    void observeNoInputCapture();
    void observeRecordingService();
    bool isCurrent(const CancellationToken &token, quint64 generation) const
    {
        return !token.isCancelled() && m_recordingSessionGeneration == generation;
    }
    void returnShortcutEngineToIdle() { m_shortcutCoordinator.returnEngineToIdle(); }
    QCoro::Task<void> captureSessionContext(CancellationToken token);
    QCoro::Task<void> startSession(CancellationToken token);
    QCoro::Task<void> processRecording(quint64 generation, CancellationToken token);
    QCoro::Task<void> handleProcessingFailure(std::exception_ptr failure, quint64 generation, CancellationToken token);
    void copyFallbackText(const QString &text);
    void startPostPasteLearning(const QString &text, const std::optional<PasteTargetSnapshot> &target);
    void cancelPostPasteLearning();
    // The shortcut engine back to its start, hands-free and assistant off, no auto-submit.
    void resetShortcutModes();
    bool hasFeatureFlag(FeatureFlag flag) const { return m_hasFeatureFlag(flag); }
    void handleNoInput(const QVariantMap &userInfo);
    void setHandsFreeMode(bool value);
    void setAssistantModeActive(bool value);
    void setNetworkAvailable(bool value);
    void setCapsuleDismissing(bool value, SessionStateAnimation animation = SessionStateAnimation::None);
    void setSessionStateAnimation(SessionStateAnimation animation);
    void setRecordingSessionGeneration(quint64 value);
    std::optional<DictationItem> takePendingDictationItem();
    DictationItem makeRecord(const QString &audioFilePath, double duration, DictationProcessingStatus status) const;
    // The history keeps a recording by its file name alone; the folder is not kept.
    static QUrl audioFileURLOf(const QString &path);
    // What the log and the error state say of a failure.
    static QString describeError(const std::exception &error);
    // Hands a change to the history now and logs its failure, without waiting for it.
    static void detach(QCoro::Task<void> change, const char *operation);

    RecordingService &m_recordingService;
    DictationHistory &m_dictationHistory;
    DictionaryStore &m_dictionaryStore;
    UserDefaults &m_defaults;
    Clock &m_clock;
    NotificationCenter &m_notifications;
    std::unique_ptr<NetworkPathMonitor> m_networkMonitor;
    const AppDisplayNameProvider &m_appDisplayNames;
    PrecedingTextReader &m_precedingText;
    std::function<void()> m_showMainWindow;
    std::function<QCoro::Task<AppContext>()> m_captureContext;
    std::function<bool()> m_isUpdateRequired;
    std::function<bool(FeatureFlag)> m_hasFeatureFlag;
    std::function<bool()> m_isEmailAppOverride;
    Pasteboard &m_pasteboard;
    WatchPastedText m_watchPastedText;
    std::function<void()> m_toggleConversationPanel;
    std::function<void()> m_startQuickFix;
    std::function<void()> m_showLastQuickFix;
    bool m_limitCheckQueued = false;

    RecordingSessionState m_sessionState;
    SessionStateAnimation m_sessionStateAnimation = SessionStateAnimation::None;
    bool m_isHandsFreeMode = false;
    bool m_isAssistantModeActive = false;
    bool m_isCapsuleDismissing = false;
    std::function<void(const RecordingSessionState &)> m_onSessionStateChanged;
    std::optional<AppContext> m_context;
    RecordingActionHandler m_actionHandler;
    CancellableTaskHandle m_startSessionTask;
    CancellableTaskHandle m_contextCaptureTask;
    CancellableTaskHandle m_processingTask;
    quint64 m_recordingSessionGeneration = 0;
    std::optional<DictationItem> m_pendingDictationItem;
    QMetaObject::Connection m_noInputCaptureObserver;
    CancellableTaskHandle m_postPasteLearningTask;
    bool m_isNetworkAvailable = true;
    bool m_shortcutsEnabled = false;
    ShortcutCoordinator m_shortcutCoordinator;
};

} // namespace lirwen

Q_DECLARE_METATYPE(lirwen::RecordingSessionState)
