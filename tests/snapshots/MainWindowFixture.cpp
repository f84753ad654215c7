#include "MainWindowFixture.h"

#include "backend/APIHTTPClient.h"
#include "platform/KeyboardLayout.h"
#include "settings/SettingsPageViewModel.h"
#include "support/FakeAuthClient.h"
#include "support/TestEnvironment.h"

namespace lirwen::test {

namespace {

// A maker that notes its page's name and hands over the fixture's model.
template <class Model>
PageOnFirstVisit<Model> noted(QStringList &asked, const char *name, std::function<Model &()> model)
{
    return PageOnFirstVisit<Model>([&asked, name, model = std::move(model)]() -> Model & {
        asked << QString::fromLatin1(name);
        return model();
    });
}

} // namespace

MainWindowFixture::MainWindowFixture(ManualClock &clock, QObject *parent, Options options)
    : HistoryViewsFixture(clock, parent)
    , fake(clock, &backend)
    , dictionary(folders, clock, false)
    , pages {
        noted<HomePageModel>(pagesAskedFor, "home", [this]() -> HomePageModel & { return *home; }),
        noted<HistoryListModel>(pagesAskedFor, "historyList", [this]() -> HistoryListModel & { return *list; }),
        noted<HistoryStatsModel>(pagesAskedFor, "historyStats", [this]() -> HistoryStatsModel & { return stats; }),
        noted<ActivityCalendarModel>(
            pagesAskedFor, "historyCalendar", [this]() -> ActivityCalendarModel & { return calendar; }),
        noted<DictionaryPageViewModel>(
            pagesAskedFor, "dictionary", [this]() -> DictionaryPageViewModel & { return *dictionaryPage; }),
        noted<DialogFileChooser>(
            pagesAskedFor, "dictionaryFileChooser", [this]() -> DialogFileChooser & { return chooser; }),
        noted<KnowledgePageViewModel>(
            pagesAskedFor, "knowledge", [this]() -> KnowledgePageViewModel & { return knowledgePage; }),
        noted<ShortcutsSettingsSectionModel>(pagesAskedFor, "generalSettings",
            [this]() -> ShortcutsSettingsSectionModel & { return *shortcuts->section; }),
        noted<SettingsPages>(pagesAskedFor, "settingsPages", [this]() -> SettingsPages & { return *settingsPages; }),
    }
{
    // The program's idle limit: a stalled save must outlast the frames a spinner is drawn for
    // (the snapshot moves this clock), or it ends as a failure before the picture is taken.
    manager = std::make_unique<AuthenticationManager>(
        makeFakeAuthClient(fake, clock, keychain, network, QStringLiteral("app.lirwen.snapshot"),
            HostedAuthClient::Options().requestTimeoutMs),
        AppAPIClient(APIHTTPClient(backend.baseURL(), &network, SystemClock::shared())), defaults, clock,
        QUrl(QStringLiteral("pelko://auth/callback")));
    waitUntil([&] { return !manager->isInitializingSession(); });
    if (options.signedIn) {
        fake.addUser(options.email.value_or(QStringLiteral("nobody@example.com")), QStringLiteral("pw-123456"),
            options.metadata);
        const AuthSession session = runTask(manager->supabase().signInWithPassword(
            options.email.value_or(QStringLiteral("nobody@example.com")), QStringLiteral("pw-123456")));
        waitUntil([&] { return manager->session() == session; });
        AuthUser user = session.user;
        user.email = options.email;
        manager->setCurrentUser(user);
    }

    backend.setReply(QStringLiteral("/app/version-policy"),
        FakeReply::json({ { QStringLiteral("minimumVersion"),
            options.updateRequired ? QStringLiteral("99.0") : QStringLiteral("0.1") } }));
    gate = std::make_unique<AppVersionGate>(
        AppAPIClient(APIHTTPClient(backend.baseURL(), &network, SystemClock::shared())), clock, QStringLiteral("1.0"));
    runTask(gate->fetchAndApplyPolicy());
    updater.setUpdateAvailable(options.updateAvailable);

    setItems(sampleHistory(clock.now(), 12));
    home = new HomePageModel(services, shortcutStore, notifications, UnavailableKeyboardLayout::shared(), this);
    list = new HistoryListModel(services, defaults, this);
    dictionaryPage = std::make_unique<DictionaryPageViewModel>(dictionary, defaults, locale, chooser,
        QStringLiteral("/nonexistent"), *manager, promotions.acknowledger(FeaturePromotion::DictionaryMay2026));
    shortcuts = new ShortcutSectionRig(this);
    settingsPages = std::make_unique<SettingsPages>(SettingsPages::Services { defaults, devices, speechLanguages,
        locale, shortcuts->views,
        ConversationAPIClient(APIHTTPClient(backend.baseURL(), &network, SystemClock::shared()), manager.get()), opener,
        SystemSettingsViewModel::Services { loginItem, menuBar, dock, updater, permissions, appInfo, opener,
            []() -> QCoro::Task<bool> { co_return false; } },
        BrowserPermissions { [] { return QList<BrowserURLService::BrowserApp> {}; },
            [](QString, bool) -> QCoro::Task<BrowserPermissions::Status> {
                co_return BrowserPermissions::Status::unknown;
            },
            [](QString) -> QCoro::Task<bool> { co_return false; }, [] {} },
        icons });
    dashboard = std::make_unique<DashboardViewModel>(
        DashboardViewModel::Services { *manager, notifications, promotions, clock, *gate, updater, pages });
}

MainWindowFixture::~MainWindowFixture()
{
    dashboard.reset();
    settingsPages.reset();
    dictionaryPage.reset();
    manager.reset();
}

QVariantMap MainWindowFixture::properties(StageScript *script)
{
    QCoreApplication::processEvents();
    QVariantMap out { { QStringLiteral("dashboard"), QVariant::fromValue(dashboard.get()) } };
    if (script)
        out.insert(QStringLiteral("script"), QVariant::fromValue(script));
    return out;
}

AccountSettingsViewModel *MainWindowFixture::accountPage() const
{
    return dashboard->settingsPage() ? dashboard->settingsPage()->accountPage() : nullptr;
}

} // namespace lirwen::test
