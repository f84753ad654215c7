#include "app/AppInfo.h"
#include "app/PermissionChecker.h"
#include "app/ShowInDockManager.h"
#include "app/ShowInMenuBarManager.h"
#include "platform/Env.h"
#include "platform/OneShotSignal.h"
#include "platform/UserDefaults.h"
#include "settings/SystemSettingsViewModel.h"
#include "settings/WebsiteDetectionModel.h"
#include "support/FakeAccessibilityTrust.h"
#include "support/FakeActivationPolicy.h"
#include "support/FakeLoginItem.h"
#include "support/FakeMicrophoneAccess.h"
#include "support/FakeSettingsOpener.h"
#include "support/FakeSoftwareUpdateChecking.h"
#include "support/RecordingUrlOpener.h"
#include "support/TestEnvironment.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace lirwen {
namespace {

using Status = BrowserPermissions::Status;

// Stands in for QGuiApplication's activation signal.
class ActivationSource : public QObject {
    Q_OBJECT
signals:
    void applicationStateChanged(Qt::ApplicationState state);
};

class SystemSettingsTest : public ::testing::Test {
protected:
    std::unique_ptr<SystemSettingsViewModel> page(QVariantMap bundle = {})
    {
        m_appInfo = std::make_unique<AppInfo>(std::move(bundle), m_env);
        return std::make_unique<SystemSettingsViewModel>(SystemSettingsViewModel::Services {
            m_login, m_menuBar, m_dock, m_updater, m_permissions, *m_appInfo, m_opener, [this]() -> QCoro::Task<bool> {
                ++m_browserChecks;
                co_return m_authorizedBrowser;
            } });
    }

    MapEnv m_env;
    UserDefaults m_defaults;
    test::FakeLoginItem m_login;
    test::FakeActivationPolicy m_policy;
    ShowInMenuBarManager m_menuBar { m_defaults };
    ShowInDockManager m_dock { m_defaults, m_policy };
    FakeSoftwareUpdateChecking m_updater;
    test::FakeMicrophoneAccess m_microphone;
    test::FakeAccessibilityTrust m_accessibility;
    test::FakeSettingsOpener m_settings;
    PermissionChecker m_permissions { m_microphone, m_accessibility, m_settings, m_env };
    test::RecordingUrlOpener m_opener;
    std::unique_ptr<AppInfo> m_appInfo;
    bool m_authorizedBrowser = false;
    int m_browserChecks = 0;
};

TEST_F(SystemSettingsTest, VersionAndLegalRowsComeFromTheBundle)
{
    const struct {
        QVariantMap bundle;
        const char *version;
        QStringList titles;
    } cases[] = {
        { {}, "Version Unknown", {} },
        { { { "CFBundleShortVersionString", 3 } }, "Version Unknown", {} },
        { { { "CFBundleShortVersionString", "1.4.2" }, { "PrivacyPolicyURL", "https://example.com/privacy" } },
            "Version 1.4.2", { "Privacy Policy" } },
        { { { "TermsOfServiceURL", "https://example.com/terms" }, { "PrivacyPolicyURL", "http://example.com/p" } },
            "Version Unknown", { "Terms of Service", "Privacy Policy" } },
        { { { "TermsOfServiceURL", "file:///etc/passwd" }, { "PrivacyPolicyURL", "not a url at all::" } },
            "Version Unknown", {} },
    };
    for (const auto &c : cases) {
        auto model = page(c.bundle);
        EXPECT_EQ(model->versionText(), QString::fromLatin1(c.version));
        QStringList titles;
        for (const QVariant &link : model->legalLinks())
            titles << link.toMap().value(QStringLiteral("title")).toString();
        EXPECT_EQ(titles, c.titles) << c.version;
    }
    auto model = page({ { "PrivacyPolicyURL", "https://example.com/privacy" } });
    model->openLink(QStringLiteral("https://example.com/privacy"));
    model->openLink(QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(m_opener.opened(), QList { QUrl(QStringLiteral("https://example.com/privacy")) });
}

TEST_F(SystemSettingsTest, TheTaskbarPolicyIsAppliedOncePerChangeAndNeverOnShow)
{
    auto model = page();
    EXPECT_TRUE(model->showInDock());
    EXPECT_TRUE(model->showInMenuBar());
    model->appeared();
    EXPECT_TRUE(m_policy.changes.isEmpty());

    model->setShowInDock(false);
    model->setShowInDock(false);
    model->setShowInDock(true);
    EXPECT_EQ(m_policy.changes, (QList { ActivationPolicy::Policy::Accessory, ActivationPolicy::Policy::Regular }));
    EXPECT_EQ(m_defaults.boolValue(ShowInDockManager::key), true);

    model->setShowInMenuBar(false);
    EXPECT_EQ(m_defaults.boolValue(QStringLiteral("settings.showInMenuBar")), false);
    EXPECT_FALSE(model->showInMenuBar());
}

TEST_F(SystemSettingsTest, OpenAtLoginShowsWhatTheDesktopHolds)
{
    m_login.enabled = true;
    auto model = page();
    EXPECT_TRUE(model->openAtLogin());
    model->setOpenAtLogin(false);
    EXPECT_FALSE(m_login.enabled);
    m_login.refuse = true;
    model->setOpenAtLogin(true);
    EXPECT_FALSE(model->openAtLogin());
    m_login.enabled = true; // changed elsewhere while the page was away
    model->appeared();
    EXPECT_TRUE(model->openAtLogin());
}

TEST_F(SystemSettingsTest, TheWebsiteSectionFollowsTheBrowserCheckOnShowAndOnActivation)
{
    ActivationSource source;
    auto model = page();
    model->checkWhenActivated(&source);
    emit source.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(m_browserChecks, 0); // not shown yet

    model->appeared();
    EXPECT_EQ(m_browserChecks, 1);
    EXPECT_FALSE(model->showWebsiteDetectionSettings());

    m_authorizedBrowser = true;
    emit source.applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(m_browserChecks, 1);
    emit source.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(model->showWebsiteDetectionSettings());

    m_authorizedBrowser = false;
    emit source.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(model->showWebsiteDetectionSettings());

    model->disappeared();
    emit source.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(m_browserChecks, 3);
}

TEST_F(SystemSettingsTest, PermissionRowsFollowTheCheckerAndTheUpdateButtonChecks)
{
    m_microphone.status = AudioAuthorizationStatus::Authorized;
    m_accessibility.setTrusted(false);
    m_permissions.refresh();
    auto model = page();
    EXPECT_TRUE(model->microphoneGranted());
    EXPECT_FALSE(model->accessibilityGranted());

    QSignalSpy changes(model.get(), &SystemSettingsViewModel::permissionsChanged);
    m_accessibility.setTrusted(true);
    m_permissions.refresh();
    EXPECT_GE(changes.count(), 1);
    EXPECT_TRUE(model->accessibilityGranted());

    model->openSystemSettings(QStringLiteral("accessibility"));
    model->openSystemSettings(QStringLiteral("camera"));
    EXPECT_EQ(m_settings.opened.size(), 1);
    model->requestPermission(QStringLiteral("microphone"));

    model->checkForUpdates();
    EXPECT_EQ(m_updater.checkCount, 1);
    EXPECT_EQ(model->updateCheckNotice(), QString());

    // A build without an update feed says so beside the button and opens no window.
    m_updater.hasFeed = false;
    QSignalSpy notices(model.get(), &SystemSettingsViewModel::updateCheckNoticeChanged);
    model->checkForUpdates();
    model->checkForUpdates();
    EXPECT_EQ(m_updater.checkCount, 1);
    EXPECT_EQ(notices.count(), 1);
    EXPECT_EQ(model->updateCheckNotice(), QStringLiteral("This build has no update feed."));
}

// Browsers and their answers as a test sets them; requests wait until released.
class WebsiteDetectionTest : public ::testing::Test {
protected:
    BrowserPermissions permissions()
    {
        return { [this] { return browsers; },
            [this](QString bundleId, bool force) -> QCoro::Task<Status> {
                EXPECT_TRUE(force);
                ++statusReads;
                co_return statuses.value(bundleId, Status::unknown);
            },
            [this](QString bundleId) -> QCoro::Task<bool> {
                requests << bundleId;
                co_await qCoro(requestDone.get(), &OneShotSignal::fired);
                co_return true;
            },
            [this] { ++settingsOpened; }, canOpenSettings };
    }

    bool canOpenSettings = true;

    QList<BrowserURLService::BrowserApp> browsers { { QStringLiteral("org.mozilla.firefox"),
                                                        QStringLiteral("Firefox") },
        { QStringLiteral("com.google.Chrome"), QStringLiteral("Google Chrome") } };
    QHash<QString, Status> statuses;
    QStringList requests;
    int statusReads = 0;
    int settingsOpened = 0;
    std::unique_ptr<OneShotSignal> requestDone = std::make_unique<OneShotSignal>();
};

TEST_F(WebsiteDetectionTest, EachStatusOffersItsStep)
{
    statuses = { { QStringLiteral("org.mozilla.firefox"), Status::denied },
        { QStringLiteral("com.google.Chrome"), Status::authorized } };
    browsers.append({ QStringLiteral("com.brave.Browser"), QStringLiteral("Brave") });
    WebsiteDetectionSectionModel section(permissions());
    section.appeared();
    ASSERT_EQ(section.rowModels().size(), 3);
    ASSERT_TRUE(test::waitUntil([&] { return statusReads == 3; }));
    const auto &rows = section.rowModels();
    EXPECT_EQ(rows.at(0)->actionText(), QStringLiteral("Enable in desktop settings"));
    EXPECT_EQ(rows.at(1)->statusWord(), QStringLiteral("authorized"));
    EXPECT_EQ(rows.at(1)->actionText(), QStringLiteral("See in desktop settings"));
    EXPECT_EQ(rows.at(2)->actionText(), QStringLiteral("See in desktop settings")); // unknown
    rows.at(0)->performAction();
    rows.at(1)->performAction();
    EXPECT_EQ(settingsOpened, 2);
    EXPECT_TRUE(requests.isEmpty());

    browsers.clear();
    section.appeared();
    EXPECT_TRUE(section.rowModels().isEmpty());
}

TEST_F(WebsiteDetectionTest, TheSettingsControlIsOfferedOnlyWhereSomethingOpens)
{
    statuses = { { QStringLiteral("org.mozilla.firefox"), Status::denied } };
    for (const bool opens : { true, false }) {
        canOpenSettings = opens;
        WebsiteDetectionSectionModel section(permissions());
        section.appeared();
        ASSERT_FALSE(section.rowModels().isEmpty());
        EXPECT_EQ(section.rowModels().first()->canOpenSettings(), opens);
        // Without a page to open, the refused row says what to do instead.
        WebsiteDetectionRowModel *firefox = section.rowModels().first();
        ASSERT_TRUE(test::waitUntil([&] { return firefox->status() == Status::denied; }));
        EXPECT_EQ(firefox->refusedHint().isEmpty(), opens) << firefox->refusedHint().toStdString();
    }
}

TEST_F(WebsiteDetectionTest, EnableSendsOneRequestAndReadsTheAnswerAfterIt)
{
    statuses = { { QStringLiteral("org.mozilla.firefox"), Status::notDetermined } };
    ActivationSource source;
    WebsiteDetectionSectionModel section(permissions());
    section.refreshWhenActivated(&source);
    section.appeared();
    ASSERT_TRUE(test::waitUntil([&] { return statusReads == 2; }));
    WebsiteDetectionRowModel *firefox = section.rowModels().first();
    EXPECT_EQ(firefox->actionText(), QStringLiteral("Enable"));

    firefox->performAction();
    firefox->performAction(); // a double click
    EXPECT_TRUE(firefox->isLoading());
    EXPECT_EQ(requests, QStringList { QStringLiteral("org.mozilla.firefox") });

    statuses[QStringLiteral("org.mozilla.firefox")] = Status::authorized;
    requestDone->fire();
    ASSERT_TRUE(test::waitUntil([&] { return firefox->status() == Status::authorized; }));
    EXPECT_FALSE(firefox->isLoading());
    EXPECT_EQ(settingsOpened, 0);

    // Back from the desktop's settings: every row reads again.
    const int before = statusReads;
    emit source.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(test::waitUntil([&] { return statusReads == before + 2; }));
}

} // namespace
} // namespace lirwen

#include "SystemSettingsTest.moc"
