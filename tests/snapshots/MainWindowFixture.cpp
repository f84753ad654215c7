#include "MainWindowFixture.h"

#include "backend/APIHTTPClient.h"
#include "platform/KeyboardLayout.h"
#include "support/FakeAuthClient.h"
#include "support/TestEnvironment.h"
#include "ui/SettingsPageViewModel.h"

namespace lirwen::test {

MainWindowFixture::MainWindowFixture(ManualClock &clock, QObject *parent, Options options)
    : HistoryViewsFixture(clock, parent)
    , fake(clock, &backend)
    , dictionary(folders, clock, false)
{
    manager = std::make_unique<AuthenticationManager>(
        makeFakeAuthClient(fake, clock, keychain, network, QStringLiteral("app.lirwen.snapshot"), 2000),
        AppAPIClient(APIHTTPClient(backend.baseURL(), &network)), defaults, clock,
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
        AppAPIClient(APIHTTPClient(backend.baseURL(), &network)), clock, QStringLiteral("1.0"));
    runTask(gate->fetchAndApplyPolicy());
    updater.setUpdateAvailable(options.updateAvailable);

    setItems(sampleHistory(clock.now(), 12));
    home = new HomePageModel(services, nullptr, notifications, UnavailableKeyboardLayout::shared(), this);
    list = new HistoryListModel(services, defaults, this);
    dictionaryPage = std::make_unique<DictionaryPageViewModel>(dictionary, defaults, locale, chooser,
        QStringLiteral("/nonexistent"), *manager, promotions.acknowledger(FeaturePromotion::DictionaryMay2026));
    DashboardViewModel::Pages pages;
    pages.home = home;
    pages.historyList = list;
    pages.dictionary = dictionaryPage.get();
    pages.dictionaryFileChooser = &chooser;
    pages.knowledge = &knowledgePage;
    shortcuts = new ShortcutSectionRig(this);
    pages.generalSettings = shortcuts->section;
    settingsPages
        = std::make_unique<SettingsPages>(SettingsPages::Services { defaults, devices, speechLanguages, locale,
            shortcuts->views, ConversationAPIClient(APIHTTPClient(backend.baseURL(), &network), manager.get()), opener,
            SystemSettingsViewModel::Services { loginItem, menuBar, dock, updater, permissions, appInfo, opener,
                []() -> QCoro::Task<bool> { co_return false; } },
            BrowserPermissions { [] { return QList<BrowserURLService::BrowserApp> {}; },
                [](QString, bool) -> QCoro::Task<BrowserPermissions::Status> {
                    co_return BrowserPermissions::Status::unknown;
                },
                [](QString) -> QCoro::Task<bool> { co_return false; }, [] {} } });
    pages.settingsPages = settingsPages.get();
    dashboard = std::make_unique<DashboardViewModel>(
        DashboardViewModel::Services { *manager, notifications, promotions, clock, gate.get(), &updater, pages });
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
