#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>

namespace lirwen {

class AccessibilityClient;
class DesktopApplications;
class Workspace;
struct RunningApplication;

// The address of a supported browser's active tab, read over the accessibility interface:
// the showing web document of the browser's active window and its "DocURL" (Firefox) or
// "URI" (Chromium) attribute. "Permission" is whether the browser can be read that way:
// registered on the accessibility bus and answering. One object; its permission cache lives
// behind a mutex. GUI thread.
class BrowserURLService {
public:
    struct BrowserApp {
        QString bundleId;
        QString appName;
        friend bool operator==(const BrowserApp &, const BrowserApp &) = default;
    };

    // One supported browser, with where it is found on Linux.
    struct SupportedBrowser {
        QString bundleId;
        QString appName;
        QString desktopId; // the desktop file id without ".desktop"
        QString wmClass;
    };

    enum class AutomationPermissionStatus { authorized, notDetermined, denied, unknown };

    BrowserURLService(AccessibilityClient &client, Workspace &workspace, const DesktopApplications &applications,
        std::function<void()> openAutomationSettings = {});

    static const QList<SupportedBrowser> &supportedBrowsers();
    static bool isSupportedBrowser(const QString &bundleId);
    // An http or https address with a host other than "newtab", trimmed; else absent.
    static std::optional<QString> validatedTabURL(const QString &value);

    QCoro::Task<std::optional<QString>> activeTabURL(QString bundleId);
    QCoro::Task<AutomationPermissionStatus> automationPermissionStatus(QString bundleId, bool forceRefresh);
    // The user's request: switches accessibility on for browsers started from now on.
    QCoro::Task<bool> requestAutomationPermission(QString bundleId);
    QList<BrowserApp> installedBrowsers() const;
    void openAutomationSettings();
    // Whether this desktop has a settings page to send the user to; without one the control
    // that would open it is not shown.
    bool canOpenAutomationSettings() const { return bool(m_openAutomationSettings); }
    // A browser started, restarted or ended: what was read of every browser is read again at
    // the next ask, so one that became readable is not kept as unreadable. Any thread.
    void forgetCachedStatuses();
    QCoro::Task<bool> hasAuthorizedInstalledBrowser();

    std::optional<AutomationPermissionStatus> cachedStatus(const QString &bundleId) const;

private:
    struct Read {
        std::optional<QString> address;
        std::optional<QString> error; // a failed read: what failed
    };
    static Read readAddress(
        AccessibilityClient &client, const RunningApplication &browser, const std::optional<QString> &windowTitle);
    QCoro::Task<Read> readActiveTabAddress(QString bundleId);
    QCoro::Task<std::optional<AutomationPermissionStatus>> currentStatus(QString bundleId);
    std::optional<RunningApplication> runningBrowser(const QString &bundleId);
    void store(const QString &bundleId, AutomationPermissionStatus status);
    void forget(const QString &bundleId);

    AccessibilityClient &m_client;
    Workspace &m_workspace;
    const DesktopApplications &m_applications;
    std::function<void()> m_openAutomationSettings;
    mutable std::mutex m_cacheLock;
    QHash<QString, AutomationPermissionStatus> m_permissionCache;
};

} // namespace lirwen
