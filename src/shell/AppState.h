#pragma once

#include "account/AccountAppHooks.h"
#include "audio/AudioRecorder.h"
#include "dictation/AppContext.h"
#include "panel/PanelPlacement.h"
#include "platform/CancellationToken.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace lirwen {

class AccessibilityClient;
class AccessibilityTrust;
class ControllerPanelSession;
class ConversationPanelManager;
class UrlOpener;
class ConversationPanelViewModel;
class ControllerShortcutControl;
class GlobalShortcutControl;
class ConversationStore;
class DesktopEvents;
class GlobalPointerMonitor;
class PanelEscapeMonitor;
class QtPanelWindow;
class RecordingPanelManager;
class RecordingPanelRootModel;
class ScreenGeometry;
class SidebarPanelManager;
class SidebarPanelViewModel;
class TodoStore;
class ToolManager;
class CorrectionWatcher;
class HeuristicNameTagger;
class Workspace;
class CharacterPaletteTerminator;
class KeyEventPoster;
class KeyEventSource;
class KeyboardLayout;
class NetworkPathMonitor;
class Pasteboard;
class PasteEngine;
class RecordingPanelViewModel;
class ShortcutEventMonitor;
class ShortcutStore;
class AppDisplayNameProvider;
class AppFolders;
class AppInfo;
class AudioInputDeviceManager;
class AuthenticationManager;
class AuthorizationManager;
class Clock;
class ConversationAPIClient;
class DesktopAppDisplayNameProvider;
class DesktopApplications;
class DictationHistory;
class DictationHistoryDatabaseStorage;
class DictionaryStore;
class Env;
class InferenceKeyCache;
class Keychain;
class QuickFixService;
class QuickFixStatusPanel;
class SelectionHelper;
class KnowledgeStore;
class LocaleServices;
class MicrophoneAccess;
class NotificationCenter;
class PermissionChecker;
class RecordingService;
class SettingsOpener;
class SnapshotPrecedingTextReader;
class SpeechLanguageSettings;
class SystemVolume;
class SystemVolumeDucker;
class UserDefaults;
class UserDefaultsHistoryStorage;

// The application's hub: makes, in the order of the start-up, and owns every long-lived store
// and service, and installs the shared instances the other subsystems reach. Lives for the
// whole process on the GUI thread.
class AppState final : public AccountAppHooks {
public:
    // The desktop seams of the dictation session; the caller keeps the references alive longer.
    struct Session {
        KeyEventSource &keySource;
        KeyEventPoster &keyPoster;
        Pasteboard &pasteboard;
        std::unique_ptr<NetworkPathMonitor> networkMonitor;
        std::function<void()> showMainWindow;
        // The engine the panels are built in, prepared for views (prepareViewEngine).
        QQmlEngine &engine;
        const ScreenGeometry &screens;
        // The desktop the recording panel is placed on and follows.
        const PanelScreens &panelScreens;
        const FocusedWindowInspector &focusInspector;
        DesktopEvents &desktopEvents;
        GlobalPointerMonitor &pointerMonitor;
        // Opens the links of the assistant's answers.
        UrlOpener &urlOpener;
        // Reads the pasted-into field for the learning from corrections, and the quick fix's text.
        AccessibilityClient &accessibility;
        Workspace &workspace;
        // The frontmost application's context at a start.
        std::function<QCoro::Task<AppContext>()> captureContext;
        // The version gate's answer.
        std::function<bool()> isUpdateRequired;
        // The layout the dictation default follows.
        const KeyboardLayout &keyboardLayout;
    };

    // The platform services the state is built over; the caller keeps them alive longer.
    struct Services {
        const AppInfo &info;
        const Env &env;
        const AppFolders &folders;
        UserDefaults &defaults;
        Keychain &keychain;
        Clock &clock;
        NotificationCenter &center;
        QNetworkAccessManager *network = nullptr; // the process's shared session
        AudioInputDeviceManager &inputDevices;
        AudioRecorder::CaptureUnitFactory captureUnits;
        MicrophoneAccess &microphone;
        SystemVolume &systemVolume;
        const LocaleServices &locales;
        AccessibilityTrust &accessibilityTrust;
        SettingsOpener &settingsOpener;
        const DesktopApplications &applications; // the history's application names
        // The hosted authentication service; build settings unless a test points elsewhere.
        QUrl authServiceURL;
        QString authPublishableKey;
        // LocalAudioRetentionManager::cleanupExpiredRecordings.
        std::function<void(const QDateTime &now)> cleanupExpiredRecordings;
        Session session;
    };

    static constexpr std::chrono::seconds audioCleanupInterval { 86'400 };

    explicit AppState(Services services);
    ~AppState() override;
    AppState(const AppState &) = delete;
    AppState &operator=(const AppState &) = delete;

    // The one instance of the process, installed by the application object (null before).
    static AppState *shared();
    static void setShared(AppState *state);

    DictationHistory &dictationHistory() const { return *m_dictationHistory; }
    DictionaryStore &dictionaryStore() const { return *m_dictionaryStore; }
    KnowledgeStore &knowledgeStore() const { return *m_knowledgeStore; }
    RecordingService &recordingService() const { return *m_recordingService; }
    AuthenticationManager &authenticationManager() const { return *m_authenticationManager; }
    AuthorizationManager &authorizationManager() const { return *m_authorizationManager; }
    PermissionChecker &permissionChecker() const { return *m_permissionChecker; }
    const SpeechLanguageSettings &speechLanguages() const { return *m_speechLanguages; }
    ConversationAPIClient &conversationAPIClient() const { return *m_conversationAPIClient; }
    // The history's application names.
    const AppDisplayNameProvider &appDisplayNames() const;
    // The recordings folder, made at the start; empty when it could not be made.
    const QString &recordingsFolder() const { return m_recordingsFolder; }
    ShortcutStore &shortcutStore() const { return *m_shortcutStore; }
    ShortcutEventMonitor &shortcutMonitor() const { return *m_shortcutMonitor; }
    // The session controller's shortcut switch.
    GlobalShortcutControl &shortcutControl() const;
    // The session controller, the recording panel's manager, the tool manager and the todo
    // hint panel.
    RecordingPanelViewModel &recordingPanelViewModel() const { return *m_recordingPanelViewModel; }
    RecordingPanelManager &recordingPanelManager() const { return *m_recordingPanelManager; }
    ToolManager &toolManager() const { return *m_toolManager; }
    SidebarPanelManager &sidebarPanelManager() const { return *m_sidebarPanelManager; }
    ConversationStore &conversationStore() const { return *m_conversationStore; }
    ConversationPanelManager &conversationPanelManager() const { return *m_conversationPanelManager; }
    QuickFixService &quickFixService() const { return *m_quickFixService; }
    TodoStore &todoStore() const { return *m_todoStore; }
    SidebarPanelViewModel &sidebarPanelViewModel() const { return *m_sidebarPanelViewModel; }

    bool onboardingGmailDemoActive() const { return m_onboardingGmailDemoActive; }
    void setOnboardingGmailDemoActive(bool active) { m_onboardingGmailDemoActive = active; }

    // Brings the recording session and the panels back to rest after a sign-out: a recording
    // or a processing is cancelled, a notice goes, the todo hint is hidden; no store is
    // cleared. The conversation panel hides itself with its own subsystem.
    void resetForSignOut() override;
    // The same when the onboarding's practice steps are left before it was completed, except
    // that the todo hint stays: it is up from the session check to the sign-out.
    void resetLeavingOnboarding();
    // The account operations' history hooks, over the dictation history.
    QCoro::Task<void> eraseLocalHistory() override;
    QCoro::Task<void> adoptGuestHistory(QUuid guest, QUuid account) override;
    // Shows the main window (the session's seam).
    void bringApplicationToFront() override;
    // A ducked output volume goes back to where it was (at quit).
    void restoreVolume();
    // The clean-up of old recordings now and then every 86,400 s on the continuous clock;
    // replaces a running one.
    void startAudioCleanupTask();
    bool hasAudioCleanupTask() const { return m_audioCleanupTask.has_value(); }

private:
    void startQuickFixOnceKeysAreUp();

    Services m_services;
    std::unique_ptr<DesktopAppDisplayNameProvider> m_appNames;
    std::unique_ptr<UserDefaultsHistoryStorage> m_historyDefaultsForm;
    std::unique_ptr<DictationHistoryDatabaseStorage> m_historyStorage;
    std::unique_ptr<DictationHistory> m_dictationHistory;
    std::unique_ptr<DictionaryStore> m_dictionaryStore;
    std::unique_ptr<KnowledgeStore> m_knowledgeStore;
    std::unique_ptr<PermissionChecker> m_permissionChecker;
    std::unique_ptr<AuthenticationManager> m_authenticationManager;
    std::unique_ptr<SpeechLanguageSettings> m_speechLanguages;
    std::unique_ptr<SystemVolumeDucker> m_ducker;
    std::unique_ptr<SnapshotPrecedingTextReader> m_precedingText;
    std::unique_ptr<RecordingService> m_recordingService;
    std::unique_ptr<ShortcutStore> m_shortcutStore;
    std::unique_ptr<ShortcutEventMonitor> m_shortcutMonitor;
    std::unique_ptr<CharacterPaletteTerminator> m_characterPalette;
    std::unique_ptr<PasteEngine> m_pasteEngine;
    std::unique_ptr<HeuristicNameTagger> m_nameTagger;
    std::unique_ptr<CorrectionWatcher> m_correctionWatcher; // outlives the controller's watches
    // Made before the controller and gone after it: its assistant hand-off is the tool manager.
    std::unique_ptr<ConversationStore> m_conversationStore;
    std::unique_ptr<ConversationAPIClient> m_conversationAPIClient;
    std::unique_ptr<ConversationPanelViewModel> m_conversationPanelViewModel;
    std::unique_ptr<ConversationPanelManager> m_conversationPanelManager;
    std::unique_ptr<TodoStore> m_todoStore;
    std::unique_ptr<SidebarPanelViewModel> m_sidebarPanelViewModel;
    std::unique_ptr<SidebarPanelManager> m_sidebarPanelManager;
    std::unique_ptr<ToolManager> m_toolManager;
    std::unique_ptr<RecordingPanelViewModel> m_recordingPanelViewModel;
    std::unique_ptr<ControllerShortcutControl> m_shortcutControl;
    std::unique_ptr<ControllerPanelSession> m_panelSession;
    std::unique_ptr<RecordingPanelRootModel> m_panelRootModel;
    std::unique_ptr<QtPanelWindow> m_panelWindow;
    std::unique_ptr<PanelEscapeMonitor> m_panelEscape;
    std::unique_ptr<RecordingPanelManager> m_recordingPanelManager;
    std::unique_ptr<InferenceKeyCache> m_inferenceKeyCache;
    std::unique_ptr<SelectionHelper> m_quickFixText;
    std::unique_ptr<PanelEscapeMonitor> m_quickFixEscape;
    std::unique_ptr<QuickFixStatusPanel> m_quickFixStatus;
    std::unique_ptr<QuickFixService> m_quickFixService;
    QMetaObject::Connection m_quickFixWaitsForKeys;
    std::unique_ptr<AuthorizationManager> m_authorizationManager;
    QString m_recordingsFolder;
    bool m_onboardingGmailDemoActive = false;
    std::optional<CancellationToken> m_audioCleanupTask;
};

} // namespace lirwen
