#include "dictation/BrowserURLService.h"

#include "platform/AccessibilityClient.h"
#include "platform/DesktopApplications.h"
#include "platform/Log.h"
#include "platform/Workspace.h"

#include <QCollator>
#include <QUrl>
#include <algorithm>

namespace lirwen {

const QList<BrowserURLService::SupportedBrowser> &BrowserURLService::supportedBrowsers()
{
    // Browsers that have no Linux build keep their row; nothing installs their desktop id.
    static const QList<SupportedBrowser> table = {
        { "com.apple.Safari", "Safari", "safari", "safari" },
        { "com.apple.SafariTechnologyPreview", "Safari Technology Preview", "safari-technology-preview",
            "safari-technology-preview" },
        { "com.google.Chrome", "Google Chrome", "google-chrome", "google-chrome" },
        { "com.google.Chrome.canary", "Google Chrome Canary", "google-chrome-canary", "google-chrome-canary" },
        { "com.google.Chrome.beta", "Google Chrome Beta", "google-chrome-beta", "google-chrome-beta" },
        { "com.google.Chrome.dev", "Google Chrome Dev", "google-chrome-unstable", "google-chrome-unstable" },
        { "company.thebrowser.Browser", "Arc", "arc", "arc" },
        { "com.brave.Browser", "Brave Browser", "brave-browser", "brave-browser" },
        { "com.brave.Browser.beta", "Brave Browser Beta", "brave-browser-beta", "brave-browser-beta" },
        { "com.brave.Browser.nightly", "Brave Browser Nightly", "brave-browser-nightly", "brave-browser-nightly" },
        { "com.microsoft.edgemac", "Microsoft Edge", "microsoft-edge", "microsoft-edge" },
        { "com.microsoft.edgemac.Beta", "Microsoft Edge Beta", "microsoft-edge-beta", "microsoft-edge-beta" },
        { "com.microsoft.edgemac.Dev", "Microsoft Edge Dev", "microsoft-edge-dev", "microsoft-edge-dev" },
        { "com.microsoft.edgemac.Canary", "Microsoft Edge Canary", "microsoft-edge-canary", "microsoft-edge-canary" },
        { "com.vivaldi.Vivaldi", "Vivaldi", "vivaldi-stable", "vivaldi-stable" },
        { "com.operasoftware.Opera", "Opera", "opera", "opera" },
        { "com.operasoftware.OperaGX", "Opera GX", "opera-gx", "opera-gx" },
        { "org.zen-browser.zen", "Zen Browser", "zen", "zen" },
        { "org.mozilla.firefox", "Firefox", "firefox-esr", "firefox-esr" },
        { "org.chromium.Chromium", "Chromium", "chromium", "chromium" },
    };
    return table;
}

bool BrowserURLService::isSupportedBrowser(const QString &bundleId)
{
    const auto &table = supportedBrowsers();
    return std::any_of(
        table.begin(), table.end(), [&](const SupportedBrowser &row) { return row.bundleId == bundleId; });
}

std::optional<QString> BrowserURLService::validatedTabURL(const QString &value)
{
    const QString trimmed = value.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (trimmed.isEmpty() || !url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    const QString host = url.host().toLower();
    if (host.isEmpty() || host == u"newtab")
        return std::nullopt;
    return trimmed;
}

BrowserURLService::BrowserURLService(AccessibilityClient &client, Workspace &workspace,
    const DesktopApplications &applications, std::function<void()> openAutomationSettings)
    : m_client(client)
    , m_workspace(workspace)
    , m_applications(applications)
    , m_openAutomationSettings(std::move(openAutomationSettings))
{
}

std::optional<BrowserURLService::AutomationPermissionStatus> BrowserURLService::cachedStatus(
    const QString &bundleId) const
{
    std::lock_guard lock(m_cacheLock);
    const auto it = m_permissionCache.constFind(bundleId);
    return it == m_permissionCache.constEnd() ? std::nullopt : std::optional(*it);
}

void BrowserURLService::store(const QString &bundleId, AutomationPermissionStatus status)
{
    std::lock_guard lock(m_cacheLock);
    m_permissionCache.insert(bundleId, status);
}

void BrowserURLService::forget(const QString &bundleId)
{
    std::lock_guard lock(m_cacheLock);
    m_permissionCache.remove(bundleId);
}

void BrowserURLService::forgetCachedStatuses()
{
    std::lock_guard lock(m_cacheLock);
    m_permissionCache.clear();
}

std::optional<RunningApplication> BrowserURLService::runningBrowser(const QString &bundleId)
{
    // The frontmost window first: it is the one the user is dictating into.
    if (auto frontmost = m_workspace.frontmostApplication(); frontmost && frontmost->bundleIdentifier == bundleId)
        return frontmost;
    for (const RunningApplication &application : m_workspace.runningApplications()) {
        if (application.bundleIdentifier == bundleId)
            return application;
    }
    return std::nullopt;
}

// Absent when the browser is not running: nothing can be known of it then, and caching that
// would hide it after it starts.
QCoro::Task<std::optional<BrowserURLService::AutomationPermissionStatus>> BrowserURLService::currentStatus(
    QString bundleId)
{
    // The desktop is asked here, the browser's elements in one batch the client may run off
    // this thread.
    const auto browser = runningBrowser(bundleId);
    const auto title = browser ? m_workspace.windowTitle(browser->windowId) : std::nullopt;
    std::optional<AutomationPermissionStatus> status;
    auto read = [&](AccessibilityClient &client) {
        if (!client.isAvailable()) {
            status = AutomationPermissionStatus::unknown;
            return;
        }
        if (!browser)
            return;
        AccessibilityClient::Operation operation(client);
        const auto element = client.applicationElement(*browser, title);
        if (!element)
            status = AutomationPermissionStatus::notDetermined;
        else
            status = client.children(*element) ? AutomationPermissionStatus::authorized
                                               : AutomationPermissionStatus::unknown;
    };
    co_await m_client.runOffThread(std::move(read));
    co_return status;
}

QCoro::Task<BrowserURLService::AutomationPermissionStatus> BrowserURLService::automationPermissionStatus(
    QString bundleId, bool forceRefresh)
{
    if (!forceRefresh) {
        if (const auto cached = cachedStatus(bundleId))
            co_return *cached;
    }
    const auto status = co_await currentStatus(bundleId);
    if (!status)
        co_return AutomationPermissionStatus::unknown;
    store(bundleId, *status);
    co_return *status;
}

QCoro::Task<bool> BrowserURLService::requestAutomationPermission(QString bundleId)
{
    m_client.enableAccessibility();
    const auto status = (co_await currentStatus(bundleId)).value_or(AutomationPermissionStatus::unknown);
    store(bundleId, status);
    co_return status == AutomationPermissionStatus::authorized;
}

BrowserURLService::Read BrowserURLService::readAddress(
    AccessibilityClient &client, const RunningApplication &browser, const std::optional<QString> &windowTitle)
{
    AccessibilityClient::Operation operation(client);
    const auto focus = client.focus(browser, windowTitle);
    if (!focus.focusedWindow)
        return { std::nullopt, QStringLiteral("the browser's active window does not answer") };
    const auto document = client.showingDescendant(*focus.focusedWindow, AccessibilityRole::webArea);
    if (!document)
        return {}; // no page shown: no address, and nothing failed
    const auto attributes = client.attributes(*document);
    if (!attributes)
        return { std::nullopt, QStringLiteral("the document's attributes cannot be read") };
    for (const char *name : { "DocURL", "URI" }) {
        if (const auto it = attributes->constFind(QString::fromLatin1(name)); it != attributes->constEnd())
            return { validatedTabURL(*it), std::nullopt };
    }
    return {};
}

QCoro::Task<BrowserURLService::Read> BrowserURLService::readActiveTabAddress(QString bundleId)
{
    const auto browser = runningBrowser(bundleId);
    if (!browser)
        co_return Read { std::nullopt, QStringLiteral("the browser is not running") };
    // The desktop is asked here, the browser's elements in one batch the client may run off
    // this thread.
    const auto title = m_workspace.windowTitle(browser->windowId);
    Read read;
    auto work = [&](AccessibilityClient &client) { read = readAddress(client, *browser, title); };
    co_await m_client.runOffThread(std::move(work));
    co_return read;
}

QCoro::Task<std::optional<QString>> BrowserURLService::activeTabURL(QString bundleId)
{
    const AutomationPermissionStatus status = co_await automationPermissionStatus(bundleId, false);
    if (status != AutomationPermissionStatus::authorized || !isSupportedBrowser(bundleId))
        co_return std::nullopt;
    const Read read = co_await readActiveTabAddress(bundleId);
    if (read.error) {
        forget(bundleId);
        Log::error(LogSite("runAppleScript(_:bundleIdentifier:)"),
            QStringLiteral("BrowserURLService AppleScript error"), LogCategory::system,
            { { QStringLiteral("error"), LogValue(*read.error) } });
        co_return std::nullopt;
    }
    co_return read.address;
}

QList<BrowserURLService::BrowserApp> BrowserURLService::installedBrowsers() const
{
    QList<BrowserApp> installed;
    for (const SupportedBrowser &row : supportedBrowsers()) {
        if (m_applications.hasDesktopFile(row.desktopId))
            installed.append({ row.bundleId, row.appName });
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(installed.begin(), installed.end(),
        [&](const BrowserApp &a, const BrowserApp &b) { return collator.compare(a.appName, b.appName) < 0; });
    return installed;
}

void BrowserURLService::openAutomationSettings()
{
    if (m_openAutomationSettings)
        m_openAutomationSettings();
}

QCoro::Task<bool> BrowserURLService::hasAuthorizedInstalledBrowser()
{
    for (const BrowserApp &browser : installedBrowsers()) {
        const AutomationPermissionStatus status = co_await automationPermissionStatus(browser.bundleId, false);
        if (status == AutomationPermissionStatus::authorized)
            co_return true;
    }
    co_return false;
}

} // namespace lirwen
