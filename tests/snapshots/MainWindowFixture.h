#pragma once

#include "HistoryViewsFixture.h"
#include "ShortcutSectionRig.h"
#include "account/AuthenticationManager.h"
#include "app/AppInfo.h"
#include "app/PermissionChecker.h"
#include "app/ShowInDockManager.h"
#include "app/ShowInMenuBarManager.h"
#include "app/SpeechLanguageSettings.h"
#include "audio/AudioInputDeviceManager.h"
#include "backend/AppVersionGate.h"
#include "dictionary/DialogFileChooser.h"
#include "dictionary/DictionaryPageViewModel.h"
#include "dictionary/DictionaryStore.h"
#include "dictionary/KnowledgePageViewModel.h"
#include "dictionary/KnowledgeStore.h"
#include "platform/AppFolders.h"
#include "platform/Env.h"
#include "settings/AccountSettingsViewModel.h"
#include "settings/SettingsPages.h"
#include "support/FakeAccessibilityTrust.h"
#include "support/FakeActivationPolicy.h"
#include "support/FakeAudioDeviceList.h"
#include "support/FakeAuthService.h"
#include "support/FakeBackend.h"
#include "support/FakeLoginItem.h"
#include "support/FakeMicrophoneAccess.h"
#include "support/FakeSettingsOpener.h"
#include "support/FakeSoftwareUpdateChecking.h"
#include "support/InMemoryKeychain.h"
#include "support/RecordingUrlOpener.h"
#include "ui/ActivityCalendarModel.h"
#include "ui/DashboardViewModel.h"
#include "ui/FeaturePromotion.h"
#include "ui/HistoryListModel.h"
#include "ui/HistoryStatsModel.h"
#include "ui/HomePageModel.h"

#include <QNetworkAccessManager>
#include <functional>

namespace lirwen::test {

// What a main-window view does once it is on screen, for states a view reaches only after it
// has appeared (the account page reloads its drafts when shown).
class StageScript final : public QObject {
    Q_OBJECT
public:
    explicit StageScript(std::function<void()> step, QObject *parent = nullptr)
        : QObject(parent)
        , m_step(std::move(step))
    {
    }
    Q_INVOKABLE void run()
    {
        if (m_step)
            m_step();
    }

private:
    std::function<void()> m_step;
};

// The dashboard over the real manager of the fake hosted-auth service, the real home and
// history page models over the fixture history, a version gate over the fake backend and a
// fake updater. The pages note which of their models the views asked for.
class MainWindowFixture : public HistoryViewsFixture {
public:
    struct Options {
        bool signedIn = true;
        QJsonObject metadata;
        std::optional<QString> email = QStringLiteral("ada.lovelace@example.com");
        bool updateRequired = false;
        bool updateAvailable = false;
    };

    MainWindowFixture(ManualClock &clock, QObject *parent, Options options);
    ~MainWindowFixture() override;

    QVariantMap properties(StageScript *script = nullptr);
    AccountSettingsViewModel *accountPage() const;

    FakeBackend backend;
    FakeAuthService fake;
    QNetworkAccessManager network;
    InMemoryKeychain keychain;
    std::unique_ptr<AuthenticationManager> manager;
    std::unique_ptr<AppVersionGate> gate;
    FakeSoftwareUpdateChecking updater;
    FeaturePromotionStore promotions { defaults };
    HomePageModel *home = nullptr;
    HistoryListModel *list = nullptr;
    HistoryStatsModel stats { history, icons };
    ActivityCalendarModel calendar { clock, locale };
    MapEnv env;
    AppFolders folders { env };
    DictionaryStore dictionary;
    DialogFileChooser chooser;
    std::unique_ptr<DictionaryPageViewModel> dictionaryPage;
    KnowledgeStore knowledge { defaults, false };
    KnowledgePageViewModel knowledgePage { knowledge };
    ShortcutSectionRig *shortcuts = nullptr;
    // The Dictation, Quick Fix, Connectors and System pages on fakes.
    FakeAudioDeviceList deviceList { notifications };
    AudioInputDeviceManager devices { deviceList, notifications, defaults };
    SpeechLanguageSettings speechLanguages { locale };
    RecordingUrlOpener opener;
    FakeLoginItem loginItem;
    FakeActivationPolicy activationPolicy;
    ShowInMenuBarManager menuBar { defaults };
    ShowInDockManager dock { defaults, activationPolicy };
    FakeMicrophoneAccess microphone;
    FakeAccessibilityTrust accessibilityTrust;
    FakeSettingsOpener settingsOpener;
    PermissionChecker permissions { microphone, accessibilityTrust, settingsOpener, env };
    AppInfo appInfo { {}, env };
    std::unique_ptr<SettingsPages> settingsPages;
    // The page models in the order the views first asked for them.
    QStringList pagesAskedFor;
    DashboardPages pages;
    std::unique_ptr<DashboardViewModel> dashboard;
};

} // namespace lirwen::test
