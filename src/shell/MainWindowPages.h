#pragma once

#include "platform/WavPlayer.h"
#include "ui/DashboardPages.h"

#include <memory>

namespace lirwen {

class ActivityCalendarModel;
class AppFolders;
class AppState;
class AppVersionGate;
class Clock;
class DashboardViewModel;
class DesktopApplications;
class DialogFileChooser;
class DictionaryPageViewModel;
class FeaturePromotionStore;
class FileRevealer;
class HistoryListModel;
class HistoryStatsModel;
class AppInfo;
class AudioInputDeviceManager;
class BrowserURLService;
class HomePageModel;
class LoginItem;
class SettingsPages;
class ShowInDockManager;
class ShowInMenuBarManager;
class UrlOpener;
class KeyboardLayout;
class KnowledgePageViewModel;
class LocaleServices;
class NotificationCenter;
class Pasteboard;
class ShortcutsSettingsSectionModel;
class SoftwareUpdateChecking;
class ShortcutViews;
class UserDefaults;

// The main window's page models over the application state's stores, each made on the first
// visit of its page and kept for the process; each dashboard shown is made over them. GUI
// thread.
class MainWindowPages {
public:
    // The caller keeps these alive longer.
    struct Services {
        AppState &state;
        UserDefaults &defaults;
        Clock &clock;
        NotificationCenter &center;
        const LocaleServices &locales;
        const AppFolders &folders; // the home folder the dictionary's import starts in
        Pasteboard &pasteboard;
        FileRevealer &revealer; // the history rows' "Show in file manager"
        LoginItem &loginItem; // the System page's start at login
        const DesktopApplications &applications; // the source icons
        const KeyboardLayout &layout; // the labels of character keys in the shortcuts
        WavPlayerFactory players;
        AppVersionGate &versionGate;
        SoftwareUpdateChecking &updater;
        // What the Dictation, Quick Fix, Connectors and System pages work with.
        AudioInputDeviceManager &devices;
        UrlOpener &urlOpener;
        ShowInMenuBarManager &menuBar;
        ShowInDockManager &dock;
        const AppInfo &appInfo;
        BrowserURLService &browsers;
    };

    explicit MainWindowPages(Services services);
    ~MainWindowPages();
    MainWindowPages(const MainWindowPages &) = delete;
    MainWindowPages &operator=(const MainWindowPages &) = delete;

    // A dashboard over the pages, the authentication manager, the promotions and the version gate.
    std::unique_ptr<DashboardViewModel> makeDashboard();
    // The shortcut views and the General page's shortcuts section, for the onboarding's
    // shortcut steps too.
    ShortcutViews &shortcutViews() const { return *m_shortcutViews; }
    ShortcutsSettingsSectionModel &shortcutsSection() const { return *m_generalSettings; }
    // Which page models have been made so far.
    const DashboardPages &pages() const { return m_pages; }

private:
    struct Rows;
    Services m_services;
    std::unique_ptr<Rows> m_rows;
    std::unique_ptr<FeaturePromotionStore> m_promotions;
    std::unique_ptr<ShortcutViews> m_shortcutViews;
    std::unique_ptr<ShortcutsSettingsSectionModel> m_generalSettings;
    std::unique_ptr<HomePageModel> m_home;
    std::unique_ptr<SettingsPages> m_settingsPages;
    std::unique_ptr<HistoryListModel> m_historyList;
    std::unique_ptr<HistoryStatsModel> m_historyStats;
    std::unique_ptr<ActivityCalendarModel> m_historyCalendar;
    std::unique_ptr<DialogFileChooser> m_fileChooser;
    std::unique_ptr<DictionaryPageViewModel> m_dictionary;
    std::unique_ptr<KnowledgePageViewModel> m_knowledge;
    DashboardPages m_pages;
};

} // namespace lirwen
