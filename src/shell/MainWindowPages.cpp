#include "shell/MainWindowPages.h"

#include "account/AuthenticationManager.h"
#include "dictation/BrowserURLService.h"
#include "dictation/DictationInsertionFormatting.h"
#include "dictation/RecordingSessionResult.h"
#include "dictionary/DialogFileChooser.h"
#include "dictionary/DictionaryPageViewModel.h"
#include "dictionary/KnowledgePageViewModel.h"
#include "history/DictationHistory.h"
#include "kit/IconCache.h"
#include "platform/AppFolders.h"
#include "settings/SettingsPages.h"
#include "settings/ShortcutsSettingsSectionModel.h"
#include "shell/AppState.h"
#include "shortcuts/ShortcutViews.h"
#include "ui/ActivityCalendarModel.h"
#include "ui/DashboardViewModel.h"
#include "ui/DictationRowState.h"
#include "ui/FeaturePromotion.h"
#include "ui/HistoryListModel.h"
#include "ui/HistoryStatsModel.h"
#include "ui/HomePageModel.h"
#include "ui/SavedRecordingProcessing.h"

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
            s.state.recordingsFolder(), s.state.appDisplayNames(), retriedRepresentation, icons, s.players }
    {
    }

    RecordingServiceRecordings recordings;
    LocalRecordingFileRemover remover;
    IconCache icons;
    DictationRowServices services;
};

namespace {

// The page model made into its holder, for a maker that runs once.
template <class Model, class... Args> Model &makeInto(std::unique_ptr<Model> &holder, Args &&...args)
{
    holder = std::make_unique<Model>(std::forward<Args>(args)...);
    return *holder;
}

} // namespace

MainWindowPages::MainWindowPages(Services services)
    : m_services(std::move(services))
    , m_rows(std::make_unique<Rows>(m_services))
    , m_promotions(std::make_unique<FeaturePromotionStore>(m_services.defaults))
    , m_shortcutViews(std::make_unique<ShortcutViews>(
          ShortcutViewServices { m_services.state.shortcutMonitor(), m_services.state.shortcutStore(),
              m_services.center, m_services.layout, m_services.state.authenticationManager() }))
    , m_generalSettings(std::make_unique<ShortcutsSettingsSectionModel>(
          *m_shortcutViews, m_services.state.authenticationManager(), m_services.defaults))
    , m_pages {
        .home { [this]() -> HomePageModel & {
            const Services &s = m_services;
            return makeInto(m_home, m_rows->services, s.state.shortcutStore(), s.center, s.layout);
        } },
        .historyList {
            [this]() -> HistoryListModel & { return makeInto(m_historyList, m_rows->services, m_services.defaults); } },
        .historyStats { [this]() -> HistoryStatsModel & {
            return makeInto(m_historyStats, m_services.state.dictationHistory(), m_rows->icons);
        } },
        .historyCalendar { [this]() -> ActivityCalendarModel & {
            ActivityCalendarModel &calendar = makeInto(m_historyCalendar, m_services.clock, m_services.locales);
            DictationHistory &history = m_services.state.dictationHistory();
            calendar.setMetrics(history.currentActivityMetrics());
            QObject::connect(&history, &DictationHistory::currentActivityMetricsChanged, &calendar,
                [&calendar, &history] { calendar.setMetrics(history.currentActivityMetrics()); });
            return calendar;
        } },
        .dictionary { [this]() -> DictionaryPageViewModel & {
            const Services &s = m_services;
            return makeInto(m_dictionary, s.state.dictionaryStore(), s.defaults, s.locales,
                m_pages.dictionaryFileChooser.get(), s.folders.home(), s.state.authenticationManager(),
                m_promotions->acknowledger(FeaturePromotion::DictionaryMay2026));
        } },
        .dictionaryFileChooser { [this]() -> DialogFileChooser & { return makeInto(m_fileChooser); } },
        .knowledge {
            [this]() -> KnowledgePageViewModel & { return makeInto(m_knowledge, m_services.state.knowledgeStore()); } },
        .generalSettings { [this]() -> ShortcutsSettingsSectionModel & { return *m_generalSettings; } },
        .settingsPages { [this]() -> SettingsPages & {
            const Services &s = m_services;
            AppState &state = s.state;
            BrowserURLService &browsers = s.browsers;
            return makeInto(m_settingsPages,
                SettingsPages::Services { s.defaults, s.devices, state.speechLanguages(), s.locales, *m_shortcutViews,
                    state.conversationAPIClient(), s.urlOpener,
                    SystemSettingsViewModel::Services { s.loginItem, s.menuBar, s.dock, s.updater,
                        state.permissionChecker(), s.appInfo, s.urlOpener,
                        [&browsers] { return browsers.hasAuthorizedInstalledBrowser(); } },
                    BrowserPermissions::of(browsers), m_rows->icons });
        } },
    }
{
}

MainWindowPages::~MainWindowPages() = default;

std::unique_ptr<DashboardViewModel> MainWindowPages::makeDashboard()
{
    const Services &s = m_services;
    return std::make_unique<DashboardViewModel>(DashboardViewModel::Services {
        s.state.authenticationManager(), s.center, *m_promotions, s.clock, s.versionGate, s.updater, m_pages });
}

} // namespace lirwen
