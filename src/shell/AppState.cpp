#include "shell/AppState.h"

#include "account/AuthenticationManager.h"
#include "account/AuthorizationManager.h"
#include "app/AppInfo.h"
#include "app/PermissionChecker.h"
#include "app/SpeechLanguageSettings.h"
#include "assistant/ConversationPanelManager.h"
#include "assistant/ConversationPanelViewModel.h"
#include "assistant/ConversationStore.h"
#include "assistant/SidebarPanelManager.h"
#include "assistant/SidebarPanelViewModel.h"
#include "assistant/TodoStore.h"
#include "assistant/ToolManager.h"
#include "audio/AudioService.h"
#include "audio/RealtimePCMEncoder.h"
#include "audio/RecordingFileLocator.h"
#include "audio/SystemVolumeDucker.h"
#include "backend/APIConfiguration.h"
#include "backend/ConversationAPIClient.h"
#include "backend/InferenceKeyCache.h"
#include "backend/OpenRouterClient.h"
#include "backend/OpenRouterKeyAPI.h"
#include "backend/RealtimeRecordingTranscription.h"
#include "dictation/RecordingPanelViewModel.h"
#include "dictation/RecordingService.h"
#include "dictation/SnapshotPrecedingTextReader.h"
#include "dictionary/CorrectionWatcher.h"
#include "dictionary/DictionaryAutoAdd.h"
#include "dictionary/DictionaryStore.h"
#include "dictionary/HeuristicNameTagger.h"
#include "dictionary/KnowledgeStore.h"
#include "history/DesktopAppDisplayNameProvider.h"
#include "history/DictationHistory.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "history/UserDefaultsHistoryStorage.h"
#include "insertion/AccessibilityPastedFieldReader.h"
#include "insertion/PasteEngine.h"
#include "insertion/QuickFixService.h"
#include "insertion/SelectionHelper.h"
#include "panel/PanelSession.h"
#include "panel/QtPanelWindow.h"
#include "panel/QuickFixStatusPanel.h"
#include "panel/RecordingPanelManager.h"
#include "panel/RecordingPanelRootModel.h"
#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/NetworkPathMonitor.h"
#include "shell/ControllerShortcutControl.h"
#include "shortcuts/CharacterPaletteTerminator.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

namespace lirwen {

namespace {

AppState *g_shared = nullptr;

// Holds nothing of the state: the clock and the routine outlive it, the token ends the loop.
QCoro::Task<void> runAudioCleanup(Clock *clock, CancellationToken token, std::function<void(const QDateTime &)> cleanup)
{
    for (;;) {
        if (token.isCancelled())
            co_return;
        try {
            cleanup(clock->now());
        } catch (const std::exception &e) {
            Log::error("startAudioCleanupTask()", QStringLiteral("Audio clean-up failed"), LogCategory::audio,
                { { QStringLiteral("error"), QString::fromUtf8(e.what()) } });
        }
        if (token.isCancelled())
            co_return;
        // A sleep ended by the cancellation is ignored: the check above ends the loop.
        co_await clock->sleep(AppState::audioCleanupInterval, token);
    }
}

} // namespace

AppState::AppState(Services services)
    : m_services(std::move(services))
{
    const Services &s = m_services;

    // 1. The history, each user's in a database of its own below the application support
    // folder; the settings file keeps only what earlier versions left there, until adopted.
    m_appNames = std::make_unique<DesktopAppDisplayNameProvider>(s.applications);
    m_historyDefaultsForm = std::make_unique<UserDefaultsHistoryStorage>(s.defaults);
    m_historyStorage = std::make_unique<DictationHistoryDatabaseStorage>(
        QDir(s.folders.applicationSupport()).filePath(QStringLiteral("History")),
        std::vector<DictationHistoryListStorage *> { m_historyDefaultsForm.get() });
    m_dictationHistory = std::make_unique<DictationHistory>(
        DictationHistoryStore::Services { s.defaults, nullptr, *m_historyStorage, s.clock, *m_appNames });

    // 2. The dictionary, read off this thread (a large one would hold the window back),
    // and the knowledge, loaded at once.
    m_dictionaryStore = std::make_unique<DictionaryStore>(s.folders, s.clock);
    m_dictionaryStore->loadInBackground();
    m_knowledgeStore = std::make_unique<KnowledgeStore>(s.defaults);
    m_knowledgeStore->loadEntries();

    // 3. The authentication manager, then the recording service over it. Both stop the
    // program when the backend base URL or the redirect URL is not configured.
    m_authenticationManager = AuthenticationManager::create(s.info, s.keychain, s.network, s.defaults, s.clock,
        s.authServiceURL.isEmpty() ? AuthenticationManager::hostedBackendURL(s.info.env()) : s.authServiceURL,
        s.authPublishableKey.isEmpty() ? AuthenticationManager::publishableKey(s.info.env()) : s.authPublishableKey);
    AuthenticationManager::setShared(m_authenticationManager.get());
    const QString baseURL = APIConfiguration::resolveBaseURLString(std::nullopt, s.info);

    m_speechLanguages = std::make_unique<SpeechLanguageSettings>(s.locales);
    m_ducker = std::make_unique<SystemVolumeDucker>(
        s.systemVolume, s.defaults, QDir(s.folders.applicationSupport()).filePath(SystemVolumeDucker::stateFileName));
    m_ducker->recoverAfterCrash();
    auto recorder = std::make_unique<AudioRecorder>(
        s.inputDevices, RecordingFileLocator(s.folders, s.clock), s.captureUnits, s.clock, s.center);
    Clock *clock = &s.clock;
    m_precedingText = std::make_unique<SnapshotPrecedingTextReader>();
    m_recordingService = std::make_unique<RecordingService>(
        std::make_unique<AudioService>(std::move(recorder), s.microphone, s.clock),
        RecordingAPIClient(APIHTTPClient(baseURL, s.network, s.clock), m_authenticationManager.get()),
        [clock](const RecordingAPIClient &client) {
            return std::make_shared<RealtimeRecordingTranscription>(
                client, std::make_unique<RealtimePCMEncoder>(), *clock);
        },
        *m_authenticationManager, *m_dictionaryStore, *m_knowledgeStore, s.defaults, *m_speechLanguages, *m_ducker,
        s.clock, LocalPostFormatting(s.defaults, s.locales), RecordingFileLocator(s.folders, s.clock),
        // The panel comes later; until then its visibility reads false.
        RecordingService::Surroundings { *m_precedingText,
            [this] { return m_conversationPanelManager && m_conversationPanelManager->isPanelVisible(); },
            *m_appNames });

    // The recordings folder of the failed card's and the history rows' retries; without it
    // they offer none. The locator logged why.
    try {
        const RecordingFileLocator recordings(s.folders, s.clock);
        m_recordingsFolder = recordings.recordingsDirectory();
        recordings.makeStoredRecordingsPrivate();
    } catch (const std::exception &) {
    }

    // 4. The shortcut coordinator's monitor and the paste engine the session controller's action
    // handler types through.
    Session &session = m_services.session;
    m_shortcutStore = std::make_unique<ShortcutStore>(s.defaults, s.center, session.keyboardLayout);
    m_shortcutMonitor = std::make_unique<ShortcutEventMonitor>(session.keySource, *m_shortcutStore, s.center);
    m_characterPalette = std::make_unique<CharacterPaletteTerminator>();
    m_pasteEngine = std::make_unique<PasteEngine>(session.pasteboard, session.keyPoster, s.clock);
    // The learning from corrections after a paste; its terms go to the controller's card.
    AuthenticationManager *auth = m_authenticationManager.get();
    const auto hasFeatureFlag = [auth](FeatureFlag flag) { return auth->hasFeatureFlag(flag); };
    m_nameTagger = std::make_unique<HeuristicNameTagger>();
    UserDefaults *defaults = &s.defaults;
    m_correctionWatcher = std::make_unique<CorrectionWatcher>(
        s.clock, *m_dictionaryStore, *m_nameTagger, hasFeatureFlag,
        [defaults] { return dictionaryAutoAddSetting.read(*defaults); },
        [this](const QList<VocabularyTerm> &terms) {
            if (m_recordingPanelViewModel)
                m_recordingPanelViewModel->showVocabularyLearned(terms);
        });
    // The tool manager the session controller hands its assistant requests to works on the
    // conversations, the conversation panel and the todos: they come before the controller.
    // 5. The conversations, with a first empty one as the panel's current conversation.
    m_conversationStore = std::make_unique<ConversationStore>(s.clock);
    Conversation *firstConversation = m_conversationStore->createConversation();

    // 6. The conversation client; its token source is held weakly.
    m_conversationAPIClient = std::make_unique<ConversationAPIClient>(
        APIHTTPClient(baseURL, s.network, s.clock), m_authenticationManager.get());

    // 7. The conversation panel's view model and window, on the first conversation.
    m_conversationPanelViewModel = std::make_unique<ConversationPanelViewModel>(firstConversation, *m_conversationStore,
        *m_conversationAPIClient, s.clock, session.pasteboard, session.urlOpener);
    m_conversationPanelManager = std::make_unique<ConversationPanelManager>(
        *m_conversationPanelViewModel, s.defaults, session.screens, *m_shortcutMonitor, session.engine);

    // 8. The todos, loaded at once, and the todo hint.
    m_todoStore = std::make_unique<TodoStore>(s.defaults);
    m_todoStore->loadTodos();
    m_sidebarPanelViewModel = std::make_unique<SidebarPanelViewModel>(*m_todoStore);
    m_sidebarPanelManager
        = std::make_unique<SidebarPanelManager>(*m_sidebarPanelViewModel, s.defaults, session.screens, session.engine);
    // The session controller's assistant requests and tools.
    m_toolManager = std::make_unique<ToolManager>(
        *m_todoStore, *m_conversationStore, *m_conversationPanelManager, *m_pasteEngine, s.clock);

    // 9. The session controller.
    m_recordingPanelViewModel = std::make_unique<RecordingPanelViewModel>(RecordingPanelViewModel::Services {
        .recordingService = *m_recordingService,
        .dictationHistory = *m_dictationHistory,
        .dictionaryStore = *m_dictionaryStore,
        .defaults = s.defaults,
        .clock = s.clock,
        .notifications = s.center,
        .networkMonitor = std::move(session.networkMonitor),
        .shortcutStore = *m_shortcutStore,
        .shortcutMonitor = *m_shortcutMonitor,
        .characterPalette = *m_characterPalette,
        .pasteEngine = *m_pasteEngine,
        .keyPoster = session.keyPoster,
        .assistant = *m_toolManager,
        .appDisplayNames = *m_appNames,
        .precedingText = *m_precedingText,
        .showMainWindow = session.showMainWindow,
        .captureContext = session.captureContext,
        .isUpdateRequired = session.isUpdateRequired,
        .hasFeatureFlag = hasFeatureFlag,
        .isEmailAppOverride = [this] { return m_onboardingGmailDemoActive; },
        .pasteboard = session.pasteboard,
        .watchPastedText =
            [this, &session](QString text, std::optional<PasteTargetSnapshot> target, CancellationToken token) {
                return m_correctionWatcher->watch(std::move(text),
                    std::make_unique<AccessibilityPastedFieldReader>(
                        session.accessibility, session.workspace, std::move(target)),
                    std::move(token));
            },
        .toggleConversationPanel = [this] { m_conversationPanelManager->showForConversationShortcut(); },
        .startQuickFix = [this] { startQuickFixOnceKeysAreUp(); },
        .showLastQuickFix = [this] { m_quickFixService->showLastQuickFix(false); },
    });

    m_shortcutControl = std::make_unique<ControllerShortcutControl>(*m_recordingPanelViewModel);

    // 10. The recording panel's manager, following the controller's state.
    m_panelSession
        = std::make_unique<ControllerPanelSession>(*m_recordingPanelViewModel, m_recordingService->audioService());
    m_panelRootModel = std::make_unique<RecordingPanelRootModel>(*m_panelSession, s.center, s.clock,
        ProcessingFailedPanelViewModel::Services {
            session.pasteboard, m_recordingsFolder, *m_appNames, session.showMainWindow });
    m_panelWindow = std::make_unique<QtPanelWindow>(session.engine, *m_panelRootModel);
    m_panelEscape = std::make_unique<ShortcutPanelEscapeMonitor>(*m_shortcutMonitor);
    m_recordingPanelManager = std::make_unique<RecordingPanelManager>(*m_panelSession,
        RecordingPanelManager::Platform { *m_panelWindow, session.panelScreens, session.focusInspector,
            session.desktopEvents, session.pointerMonitor, *m_panelEscape });

    // Quick fix: the selection read and replaced over the desktop's text access, its status on
    // the recording panel's place.
    m_inferenceKeyCache = std::make_unique<InferenceKeyCache>(s.keychain, s.info.bundleIdentifier());
    m_quickFixText
        = std::make_unique<SelectionHelper>(session.workspace, session.accessibility, *m_pasteEngine, s.clock);
    m_quickFixEscape = std::make_unique<ShortcutPanelEscapeMonitor>(*m_shortcutMonitor);
    QQmlEngine &engine = session.engine;
    m_quickFixStatus = std::make_unique<QuickFixStatusPanel>(
        QuickFixStatusPanel::Platform { [&engine](QuickFixStatusPanel &panel) -> std::unique_ptr<PanelWindow> {
                                           return makeQuickFixStatusWindow(engine, panel);
                                       },
            session.panelScreens, session.focusInspector, *m_quickFixEscape, s.clock });
    m_quickFixService = std::make_unique<QuickFixService>(QuickFixService::Collaborators { *m_authenticationManager,
        *m_inferenceKeyCache, OpenRouterKeyAPI(APIHTTPClient(baseURL, s.network, s.clock)),
        [clock] {
            return OpenRouterClient(OpenRouterClient::defaultSession(), OpenRouterClient::defaultEndpoint(), *clock);
        },
        s.clock, *m_quickFixStatus, *m_quickFixText, session.workspace, session.accessibility, s.defaults,
        *m_speechLanguages });

    // The authorization manager, which the authentication events hand sign-in and sign-out to.
    m_permissionChecker
        = std::make_unique<PermissionChecker>(s.microphone, s.accessibilityTrust, s.settingsOpener, s.env);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        m_permissionChecker->refreshWhenActivated(app);
    PermissionChecker::setShared(m_permissionChecker.get());
    DictationHistory *history = m_dictationHistory.get();
    m_authorizationManager = std::make_unique<AuthorizationManager>(
        *m_authenticationManager, *m_permissionChecker, s.defaults,
        [history](std::optional<QUuid> userID, bool isGuest) { return history->setUser(userID, isGuest); },
        [this] { resetForSignOut(); }, *m_shortcutControl);
    AuthorizationManager::setShared(m_authorizationManager.get());
    m_authenticationManager->setAuthorizationHandler(m_authorizationManager.get());

    // 11. Last, the clean-up of old recordings.
    startAudioCleanupTask();
}

AppState::~AppState()
{
    if (m_audioCleanupTask)
        m_audioCleanupTask->cancel();
    m_authenticationManager->setAuthorizationHandler(nullptr);
    if (g_shared == this)
        g_shared = nullptr;
}

const AppDisplayNameProvider &AppState::appDisplayNames() const
{
    return *m_appNames;
}

GlobalShortcutControl &AppState::shortcutControl() const
{
    return *m_shortcutControl;
}

AppState *AppState::shared()
{
    return g_shared;
}

void AppState::setShared(AppState *state)
{
    g_shared = state;
}

void AppState::resetForSignOut()
{
    resetLeavingOnboarding();
    m_sidebarPanelManager->hide();
}

void AppState::resetLeavingOnboarding()
{
    RecordingPanelViewModel &session = *m_recordingPanelViewModel;
    switch (session.sessionState().kind()) {
    case RecordingSessionState::Kind::Idle:
        break;
    case RecordingSessionState::Kind::Processing:
        session.cancelProcessing();
        break;
    case RecordingSessionState::Kind::Recording:
        session.cancelRecording();
        break;
    default:
        session.setSessionState(RecordingSessionState::idle());
        break;
    }
    // Stops the answer and leaves the next account a fresh conversation.
    m_conversationPanelManager->resetForSignOut();
}

QCoro::Task<void> AppState::eraseLocalHistory()
{
    DictationHistory &history = *m_dictationHistory;
    co_await history.clearAll();
}

QCoro::Task<void> AppState::adoptGuestHistory(QUuid guest, QUuid account)
{
    DictationHistory &history = *m_dictationHistory;
    co_await history.adoptGuestHistory(guest, account);
}

void AppState::bringApplicationToFront()
{
    m_services.session.showMainWindow();
}

// The key that completes the shortcut is swallowed through a key grab, and while the grab
// holds, X gives it the keyboard focus: the user's application reads as unfocused until the
// keys are let go, so the capture starts then.
void AppState::startQuickFixOnceKeysAreUp()
{
    if (m_quickFixWaitsForKeys)
        return;
    ShortcutEventMonitor *monitor = m_shortcutMonitor.get();
    const auto keysUp = [monitor] {
        ModifierSet held = monitor->pressedModifiers();
        held.erase(ModifierKey::CapsLock); // on, not held
        return held.empty() && monitor->pressedKeys().empty();
    };
    if (keysUp()) {
        m_quickFixService->startQuickFix();
        return;
    }
    m_quickFixWaitsForKeys
        = QObject::connect(monitor, &ShortcutEventMonitor::eventHandled, m_quickFixService.get(), [this, keysUp] {
              if (!keysUp())
                  return;
              QObject::disconnect(m_quickFixWaitsForKeys);
              m_quickFixWaitsForKeys = {};
              m_quickFixService->startQuickFix();
          });
}

void AppState::restoreVolume()
{
    if (m_ducker->isDucking())
        m_ducker->unduck();
}

void AppState::startAudioCleanupTask()
{
    if (m_audioCleanupTask) {
        m_audioCleanupTask->cancel();
        m_audioCleanupTask.reset();
    }
    m_audioCleanupTask = CancellationToken();
    runAudioCleanup(&m_services.clock, *m_audioCleanupTask, m_services.cleanupExpiredRecordings);
}

} // namespace lirwen
