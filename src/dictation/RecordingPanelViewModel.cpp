// The session controller's construction, its properties, what it observes and its shortcut
// table; the sessions themselves are in the files named after their stages.
#include "dictation/RecordingPanelViewModel.h"

#include "audio/AudioService.h"
#include "platform/Log.h"
#include "platform/NetworkPathMonitor.h"
#include "platform/NotificationCenter.h"

#include <QPointer>

namespace lirwen {

namespace {

const QString &category = LogCategory::recording;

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

} // namespace lirwen
