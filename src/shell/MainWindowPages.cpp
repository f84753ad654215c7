#include "shell/MainWindowPages.h"

#include "account/AuthenticationManager.h"
#include "backend/AppVersionGate.h"
#include "dictation/BrowserURLService.h"
#include "dictation/DictationInsertionFormatting.h"
#include "dictation/RecordingSessionResult.h"
#include "dictionary/DialogFileChooser.h"
#include "dictionary/DictionaryPageViewModel.h"
#include "dictionary/KnowledgePageViewModel.h"
#include "history/DictationHistory.h"
#include "platform/AppFolders.h"
#include "shell/AppState.h"
#include "shortcuts/ShortcutViews.h"
#include "ui/ActivityCalendarModel.h"
#include "ui/DashboardViewModel.h"
#include "ui/DictationRowState.h"
#include "ui/FeaturePromotion.h"
#include "ui/HistoryListModel.h"
#include "ui/HistoryStatsModel.h"
#include "ui/HomePageModel.h"
#include "ui/IconCache.h"
#include "ui/SavedRecordingProcessing.h"
#include "ui/SettingsPages.h"
#include "ui/ShortcutsSettingsSectionModel.h"

namespace lirwen {

namespace {

// A retried row keeps the text around its dictation as a fresh dictation does.
HistoryRepresentation retriedRepresentation(const RecordingSessionResult &result)
{
    return DictationInsertionFormatting::historyRepresentation(result);
}

} // namespace

// What every history row works with, over the recording service and the real files.
struct MainWindowPages::Rows {
    explicit Rows(const Services &s)
        : recordings(s.state.recordingService())
        , icons(s.applications, s.clock, IconCache::Settings::fromBuild())
        , services { recordings, s.state.dictationHistory(), remover, s.pasteboard, s.revealer, s.clock, s.locales,
            s.state.recordingsFolder(), s.state.appDisplayNames(), retriedRepresentation, &icons, s.players }
    {
    }

    RecordingServiceRecordings recordings;
    LocalRecordingFileRemover remover;
    IconCache icons;
    DictationRowServices services;
};

MainWindowPages::MainWindowPages(Services services)
    : m_services(std::move(services))
    , m_rows(std::make_unique<Rows>(m_services))
    , m_promotions(std::make_unique<FeaturePromotionStore>(m_services.defaults))
{
    const Services &s = m_services;
    AppState &state = s.state;
    m_home = std::make_unique<HomePageModel>(m_rows->services, state.shortcutStore(), s.center, s.layout);
    m_historyList = std::make_unique<HistoryListModel>(m_rows->services, s.defaults);
    m_historyStats = std::make_unique<HistoryStatsModel>(state.dictationHistory(), &m_rows->icons);
    m_historyCalendar = std::make_unique<ActivityCalendarModel>(s.clock, s.locales);
    DictationHistory &history = state.dictationHistory();
    ActivityCalendarModel *calendar = m_historyCalendar.get();
    m_historyCalendar->setMetrics(history.currentActivityMetrics());
    QObject::connect(&history, &DictationHistory::currentActivityMetricsChanged, calendar,
        [calendar, &history] { calendar->setMetrics(history.currentActivityMetrics()); });
    m_fileChooser = std::make_unique<DialogFileChooser>();
    AuthenticationManager &auth = state.authenticationManager();
    m_dictionary = std::make_unique<DictionaryPageViewModel>(state.dictionaryStore(), s.defaults, s.locales,
        *m_fileChooser, s.folders.home(), auth, m_promotions->acknowledger(FeaturePromotion::DictionaryMay2026));
    m_knowledge = std::make_unique<KnowledgePageViewModel>(state.knowledgeStore());
    if (state.shortcutMonitor() && state.shortcutStore()) {
        m_shortcutViews = std::make_unique<ShortcutViews>(
            ShortcutViewServices { *state.shortcutMonitor(), *state.shortcutStore(), s.center, s.layout, auth });
        m_generalSettings = std::make_unique<ShortcutsSettingsSectionModel>(*m_shortcutViews, auth, s.defaults);
    }
    if (m_shortcutViews && s.devices && s.urlOpener && s.menuBar && s.dock && s.updater && s.appInfo && s.browsers) {
        BrowserURLService &browsers = *s.browsers;
        m_settingsPages = std::make_unique<SettingsPages>(SettingsPages::Services { s.defaults, *s.devices,
            state.speechLanguages(), s.locales, *m_shortcutViews, state.conversationAPIClient(), *s.urlOpener,
            SystemSettingsViewModel::Services { s.loginItem, *s.menuBar, *s.dock, *s.updater, state.permissionChecker(),
                *s.appInfo, *s.urlOpener, [&browsers] { return browsers.hasAuthorizedInstalledBrowser(); } },
            BrowserPermissions::of(browsers), &m_rows->icons });
    }
}

MainWindowPages::~MainWindowPages() = default;

std::unique_ptr<DashboardViewModel> MainWindowPages::makeDashboard()
{
    DashboardViewModel::Pages pages;
    pages.home = m_home.get();
    pages.historyList = m_historyList.get();
    pages.historyStats = m_historyStats.get();
    pages.historyCalendar = m_historyCalendar.get();
    pages.dictionary = m_dictionary.get();
    pages.dictionaryFileChooser = m_fileChooser.get();
    pages.knowledge = m_knowledge.get();
    pages.generalSettings = m_generalSettings.get();
    pages.settingsPages = m_settingsPages.get();
    return std::make_unique<DashboardViewModel>(DashboardViewModel::Services { m_services.state.authenticationManager(),
        m_services.center, *m_promotions, m_services.clock, &AppVersionGate::shared(), m_services.updater, pages });
}

} // namespace lirwen
