#include "settings/SystemSettingsViewModel.h"

#include "app/AppInfo.h"
#include "app/PermissionChecker.h"
#include "app/ShowInDockManager.h"
#include "app/ShowInMenuBarManager.h"
#include "app/SoftwareUpdateChecking.h"
#include "platform/LoginItem.h"
#include "platform/UrlOpener.h"

#include <QUrl>
#include <QVariantMap>

namespace lirwen {

namespace {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

} // namespace

SystemSettingsViewModel::SystemSettingsViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_openAtLogin(m_services.loginItem.isEnabled())
{
    connect(&m_services.menuBar, &ShowInMenuBarManager::showInMenuBarChanged, this,
        &SystemSettingsViewModel::showInMenuBarChanged);
    connect(&m_services.dock, &ShowInDockManager::showInDockChanged, this, &SystemSettingsViewModel::showInDockChanged);
    connect(&m_services.permissions, &PermissionChecker::microphoneGrantedChanged, this,
        &SystemSettingsViewModel::permissionsChanged);
    connect(&m_services.permissions, &PermissionChecker::accessibilityGrantedChanged, this,
        &SystemSettingsViewModel::permissionsChanged);
}

void SystemSettingsViewModel::setOpenAtLogin(bool on)
{
    if (on != m_openAtLogin)
        m_services.loginItem.setEnabled(on);
    // Shows what the desktop holds, also after a refused change.
    const bool now = m_services.loginItem.isEnabled();
    m_openAtLogin = now;
    emit openAtLoginChanged();
}

bool SystemSettingsViewModel::showInMenuBar() const
{
    return m_services.menuBar.showInMenuBar();
}
void SystemSettingsViewModel::setShowInMenuBar(bool show)
{
    m_services.menuBar.setShowInMenuBar(show);
}
bool SystemSettingsViewModel::showInDock() const
{
    return m_services.dock.showInDock();
}

void SystemSettingsViewModel::setShowInDock(bool show)
{
    if (show == m_services.dock.showInDock())
        return;
    m_services.dock.setShowInDock(show);
    m_services.dock.applyActivationPolicy();
}

QString SystemSettingsViewModel::versionText() const
{
    return QStringLiteral("Version ")
        + m_services.appInfo.stringValue(AppInfo::Key::Version).value_or(QStringLiteral("Unknown"));
}

bool SystemSettingsViewModel::microphoneGranted() const
{
    return m_services.permissions.microphoneGranted();
}
bool SystemSettingsViewModel::accessibilityGranted() const
{
    return m_services.permissions.accessibilityGranted();
}

QVariantList SystemSettingsViewModel::legalLinks() const
{
    QVariantList links;
    const std::pair<AppInfo::Key, QString> rows[] = {
        { AppInfo::Key::TermsOfServiceURL, QStringLiteral("Terms of Service") },
        { AppInfo::Key::PrivacyPolicyURL, QStringLiteral("Privacy Policy") },
    };
    for (const auto &[key, title] : rows) {
        const std::optional<QUrl> url = m_services.appInfo.urlValue(key);
        if (url && isWebAddress(*url))
            links << QVariantMap { { QStringLiteral("title"), title }, { QStringLiteral("url"), url->toString() } };
    }
    return links;
}

void SystemSettingsViewModel::appeared()
{
    m_shown = true;
    const bool now = m_services.loginItem.isEnabled();
    if (now != m_openAtLogin) {
        m_openAtLogin = now;
        emit openAtLoginChanged();
    }
    checkBrowsers(QPointer(this), m_services.hasAuthorizedInstalledBrowser);
}

void SystemSettingsViewModel::applicationActivated()
{
    if (m_shown)
        checkBrowsers(QPointer(this), m_services.hasAuthorizedInstalledBrowser);
}

QCoro::Task<void> SystemSettingsViewModel::checkBrowsers(QPointer<SystemSettingsViewModel> self, BrowserCheck check)
{
    if (!check)
        co_return;
    const bool authorized = co_await check();
    if (!self || self->m_showWebsiteDetection == authorized)
        co_return;
    self->m_showWebsiteDetection = authorized;
    emit self->showWebsiteDetectionSettingsChanged();
}

void SystemSettingsViewModel::checkForUpdates()
{
    if (m_services.updater.canCheckForUpdates()) {
        m_services.updater.checkForUpdates();
        return;
    }
    if (m_updateCheckNotice == noUpdateFeedNotice)
        return;
    m_updateCheckNotice = noUpdateFeedNotice;
    emit updateCheckNoticeChanged();
}

void SystemSettingsViewModel::openSystemSettings(const QString &permission)
{
    if (const std::optional<Permission> known = fromRawValue<Permission>(permission))
        m_services.permissions.openSystemSettings(*known);
}

bool SystemSettingsViewModel::canOpenSystemSettings(const QString &permission) const
{
    const std::optional<Permission> known = fromRawValue<Permission>(permission);
    return known && m_services.permissions.canOpenSystemSettings(*known);
}

void SystemSettingsViewModel::requestPermission(const QString &permission)
{
    if (const std::optional<Permission> known = fromRawValue<Permission>(permission))
        m_services.permissions.request(*known);
}

void SystemSettingsViewModel::openLink(const QString &url)
{
    const QUrl address(url);
    if (isWebAddress(address))
        m_services.urlOpener.openUrl(address);
}

} // namespace lirwen
