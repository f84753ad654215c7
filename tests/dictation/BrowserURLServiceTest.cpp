#include "dictation/BrowserURLService.h"

#include "platform/xdg/XdgDesktopApplications.h"
#include "support/FakeAccessibilityClient.h"
#include "support/FakeWorkspace.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

using Status = BrowserURLService::AutomationPermissionStatus;

namespace {

const QString firefoxId = QStringLiteral("org.mozilla.firefox");

class BrowserFixture : public ::testing::Test {
protected:
    BrowserFixture()
        : applications(QStringList { dataDir.path() })
        , service(client, workspace, applications, [this] { ++settingsOpened; })
    {
    }

    // Firefox running and registered, its active window showing one page.
    std::shared_ptr<FakeElement> startFirefox(const QString &address)
    {
        workspace.bringUp({ 12, 600, "firefox-esr", "Navigator", firefoxId, "Firefox ESR" });
        auto window = makeFakeElement(AccessibilityRole::window);
        auto hidden = makeFakeElement(AccessibilityRole::webArea);
        hidden->showing = false;
        hidden->attributes = { { "DocURL", "https://hidden.example/" } };
        auto shown = makeFakeElement(AccessibilityRole::webArea);
        shown->attributes = { { "DocURL", address } };
        auto panel = makeFakeElement(QStringLiteral("atspi:panel"));
        panel->children = { hidden, shown };
        window->children = { panel };
        client.registerApplication(600, window, shown);
        return shown;
    }

    void install(const QString &desktopId)
    {
        QDir(dataDir.path()).mkpath(QStringLiteral("applications"));
        writeFile(dataDir.filePath(QStringLiteral("applications/%1.desktop").arg(desktopId)),
            "[Desktop Entry]\nType=Application\nName=" + desktopId.toUtf8() + "\n");
    }

    QTemporaryDir dataDir;
    FakeWorkspace workspace;
    FakeAccessibilityClient client;
    XdgDesktopApplications applications;
    int settingsOpened = 0;
    BrowserURLService service;
};

} // namespace

TEST(BrowserURLServiceTableTest, ValidatedTabURL)
{
    const QList<std::pair<QString, std::optional<QString>>> cases = {
        { "  https://Example.com/Path?q=1 \n", "https://Example.com/Path?q=1" },
        { "http://127.0.0.1:8765/a.html", "http://127.0.0.1:8765/a.html" },
        { "HTTP://example.com", "HTTP://example.com" },
        { "ftp://example.com/file", std::nullopt },
        { "about:newtab", std::nullopt },
        { "https://newtab/", std::nullopt },
        { "file:///home/user/page.html", std::nullopt },
        { "127.0.0.1:8765/a.html", std::nullopt }, // the address bar's text, without its scheme
        { "", std::nullopt },
        { "https://", std::nullopt },
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(BrowserURLService::validatedTabURL(input), expected) << input.toStdString();
}

TEST(BrowserURLServiceTableTest, TheTableHoldsTheEighteenRowsAndTheTwoLinuxBrowsers)
{
    const auto &table = BrowserURLService::supportedBrowsers();
    EXPECT_EQ(table.size(), 20);
    EXPECT_TRUE(BrowserURLService::isSupportedBrowser(QStringLiteral("com.apple.Safari")));
    EXPECT_TRUE(BrowserURLService::isSupportedBrowser(QStringLiteral("org.chromium.Chromium")));
    EXPECT_TRUE(BrowserURLService::isSupportedBrowser(firefoxId));
    EXPECT_FALSE(BrowserURLService::isSupportedBrowser(QStringLiteral("desktop:org.xfce.mousepad")));
    for (const auto &row : table)
        EXPECT_FALSE(row.desktopId.isEmpty() || row.wmClass.isEmpty()) << row.bundleId.toStdString();
}

TEST_F(BrowserFixture, TheShowingDocumentsAddressIsTheActiveTabs)
{
    startFirefox(QStringLiteral(" http://127.0.0.1:8765/a.html "));
    EXPECT_EQ(runTask(service.activeTabURL(firefoxId)), QStringLiteral("http://127.0.0.1:8765/a.html"));
    EXPECT_EQ(service.cachedStatus(firefoxId), Status::authorized);
    EXPECT_EQ(client.callsOutsideBatches(), 0); // none on the key-press capture's thread
}

TEST_F(BrowserFixture, AChromiumDocumentsURIAttributeIsReadToo)
{
    auto page = startFirefox(QString());
    page->attributes = { { "URI", "https://chromium.example/" } };
    EXPECT_EQ(runTask(service.activeTabURL(firefoxId)), QStringLiteral("https://chromium.example/"));
}

TEST_F(BrowserFixture, UnusableAddressesAreAbsent)
{
    auto page = startFirefox(QStringLiteral("about:newtab"));
    EXPECT_FALSE(runTask(service.activeTabURL(firefoxId)));
    page->attributes.clear();
    EXPECT_FALSE(runTask(service.activeTabURL(firefoxId)));
    EXPECT_EQ(service.cachedStatus(firefoxId), Status::authorized);
}

TEST_F(BrowserFixture, AFailedReadRemovesTheCachedStatusAndIsLogged)
{
    RecordingSystemLog log;
    auto page = startFirefox(QStringLiteral("https://example.com/"));
    page->failing = { "attributes" };
    EXPECT_FALSE(runTask(service.activeTabURL(firefoxId)));
    EXPECT_FALSE(service.cachedStatus(firefoxId));
    EXPECT_TRUE(log.contains(QStringLiteral("BrowserURLService AppleScript error")));
}

TEST_F(BrowserFixture, NotRegisteredIsNotDeterminedAndCachedUntilARequestOrARefresh)
{
    startFirefox(QStringLiteral("https://example.com/"));
    const auto registered = client.applications.take(600);
    EXPECT_EQ(runTask(service.automationPermissionStatus(firefoxId, false)), Status::notDetermined);
    EXPECT_FALSE(runTask(service.activeTabURL(firefoxId)));
    EXPECT_EQ(client.enableRequests, 0);

    // The browser registers (started again with accessibility on): the cache still answers.
    client.applications.insert(600, registered);
    EXPECT_EQ(runTask(service.automationPermissionStatus(firefoxId, false)), Status::notDetermined);
    EXPECT_EQ(runTask(service.automationPermissionStatus(firefoxId, true)), Status::authorized);
    EXPECT_EQ(service.cachedStatus(firefoxId), Status::authorized);
}

TEST_F(BrowserFixture, ARequestSwitchesAccessibilityOnAndRemembersTheAnswer)
{
    startFirefox(QStringLiteral("https://example.com/"));
    EXPECT_TRUE(runTask(service.requestAutomationPermission(firefoxId)));
    EXPECT_EQ(client.enableRequests, 1);
    const int calls = client.calls();
    EXPECT_EQ(runTask(service.automationPermissionStatus(firefoxId, false)), Status::authorized);
    EXPECT_EQ(client.calls(), calls); // from the cache
}

TEST_F(BrowserFixture, NoBusIsUnknownAndNeverDenied)
{
    startFirefox(QStringLiteral("https://example.com/"));
    client.available = false;
    EXPECT_EQ(runTask(service.automationPermissionStatus(firefoxId, true)), Status::unknown);
    EXPECT_FALSE(runTask(service.activeTabURL(firefoxId)));
}

TEST_F(BrowserFixture, ABrowserThatIsNotRunningIsUnknownAndNotCached)
{
    EXPECT_EQ(runTask(service.automationPermissionStatus(firefoxId, false)), Status::unknown);
    EXPECT_FALSE(service.cachedStatus(firefoxId));
}

TEST_F(BrowserFixture, InstalledBrowsersAreSortedByName)
{
    EXPECT_TRUE(service.installedBrowsers().isEmpty());
    EXPECT_FALSE(runTask(service.hasAuthorizedInstalledBrowser()));
    for (const char *id : { "google-chrome", "brave-browser", "firefox-esr", "chromium" })
        install(QString::fromLatin1(id));
    XdgDesktopApplications fresh(QStringList { dataDir.path() });
    BrowserURLService withInstalled(client, workspace, fresh);
    QStringList names;
    for (const auto &browser : withInstalled.installedBrowsers())
        names << browser.appName;
    EXPECT_EQ(names, (QStringList { "Brave Browser", "Chromium", "Firefox", "Google Chrome" }));

    startFirefox(QStringLiteral("https://example.com/"));
    EXPECT_TRUE(runTask(withInstalled.hasAuthorizedInstalledBrowser()));
}

TEST_F(BrowserFixture, ABrowserJoiningOrLeavingTheBusDropsWhatWasCached)
{
    // "Enable", then the browser restarted with accessibility on: the cached "not determined"
    // goes when it appears on the bus, and the next dictation reads its address.
    startFirefox(QStringLiteral("https://example.com/"));
    const auto registered = client.applications.take(600);
    EXPECT_EQ(runTask(service.automationPermissionStatus(firefoxId, false)), Status::notDetermined);
    client.applications.insert(600, registered);
    service.forgetCachedStatuses();
    EXPECT_FALSE(service.cachedStatus(firefoxId));
    EXPECT_EQ(runTask(service.activeTabURL(firefoxId)), QStringLiteral("https://example.com/"));
    EXPECT_EQ(service.cachedStatus(firefoxId), Status::authorized);
}

TEST_F(BrowserFixture, OpeningTheSettingsCallsTheGivenCallable)
{
    EXPECT_TRUE(service.canOpenAutomationSettings());
    service.openAutomationSettings();
    EXPECT_EQ(settingsOpened, 1);
    // Nothing to open on this desktop: the control is not offered, and a call does nothing.
    BrowserURLService without(client, workspace, applications);
    EXPECT_FALSE(without.canOpenAutomationSettings());
    without.openAutomationSettings();
    EXPECT_EQ(settingsOpened, 1);
}
