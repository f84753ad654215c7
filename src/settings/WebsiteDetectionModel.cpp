#include "settings/WebsiteDetectionModel.h"

namespace lirwen {

BrowserPermissions BrowserPermissions::of(BrowserURLService &service)
{
    return { [&service] { return service.installedBrowsers(); },
        [&service](QString bundleId, bool force) { return service.automationPermissionStatus(bundleId, force); },
        [&service](QString bundleId) { return service.requestAutomationPermission(bundleId); },
        [&service] { service.openAutomationSettings(); }, service.canOpenAutomationSettings() };
}

WebsiteDetectionRowModel::WebsiteDetectionRowModel(
    BrowserURLService::BrowserApp browser, const BrowserPermissions &permissions, QObject *parent)
    : QObject(parent)
    , m_browser(std::move(browser))
    , m_permissions(permissions)
{
}

QString WebsiteDetectionRowModel::statusWord() const
{
    switch (m_status) {
    case BrowserPermissions::Status::authorized:
        return QStringLiteral("authorized");
    case BrowserPermissions::Status::notDetermined:
        return QStringLiteral("notDetermined");
    case BrowserPermissions::Status::denied:
        return QStringLiteral("denied");
    case BrowserPermissions::Status::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QString WebsiteDetectionRowModel::actionText() const
{
    switch (m_status) {
    case BrowserPermissions::Status::notDetermined:
        return QStringLiteral("Enable");
    case BrowserPermissions::Status::denied:
        return QStringLiteral("Enable in desktop settings");
    case BrowserPermissions::Status::authorized:
    case BrowserPermissions::Status::unknown:
        break;
    }
    return QStringLiteral("See in desktop settings");
}

QString WebsiteDetectionRowModel::refusedHint() const
{
    if (m_status != BrowserPermissions::Status::denied || canOpenSettings())
        return {};
    // A browser shows its address bar on the accessibility bus only when it started with it on.
    return QStringLiteral("%1 does not let Pelko read its address bar. Turn on your desktop's accessibility "
                          "support and restart %1.")
        .arg(m_browser.appName);
}

void WebsiteDetectionRowModel::refresh()
{
    readStatus(QPointer(this), m_permissions, m_browser.bundleId);
}

void WebsiteDetectionRowModel::performAction()
{
    if (m_isLoading)
        return;
    if (m_status == BrowserPermissions::Status::notDetermined)
        enable(QPointer(this), m_permissions, m_browser.bundleId);
    else if (m_permissions.openSettings)
        m_permissions.openSettings();
}

QCoro::Task<void> WebsiteDetectionRowModel::readStatus(
    QPointer<WebsiteDetectionRowModel> self, BrowserPermissions permissions, QString bundleId)
{
    const BrowserPermissions::Status status = co_await permissions.status(bundleId, true);
    if (!self || self->m_status == status)
        co_return;
    self->m_status = status;
    emit self->changed();
}

QCoro::Task<void> WebsiteDetectionRowModel::enable(
    QPointer<WebsiteDetectionRowModel> self, BrowserPermissions permissions, QString bundleId)
{
    self->m_isLoading = true;
    emit self->changed();
    co_await permissions.request(bundleId);
    if (!self)
        co_return;
    self->refresh();
    self->m_isLoading = false;
    emit self->changed();
}

WebsiteDetectionSectionModel::WebsiteDetectionSectionModel(BrowserPermissions permissions, QObject *parent)
    : QObject(parent)
    , m_permissions(std::move(permissions))
{
}

QList<QObject *> WebsiteDetectionSectionModel::rows() const
{
    return { m_rows.cbegin(), m_rows.cend() };
}

void WebsiteDetectionSectionModel::appeared()
{
    disappeared();
    for (const BrowserURLService::BrowserApp &browser : m_permissions.installedBrowsers())
        m_rows.append(new WebsiteDetectionRowModel(browser, m_permissions, this));
    emit rowsChanged();
    for (WebsiteDetectionRowModel *row : std::as_const(m_rows))
        row->refresh();
}

void WebsiteDetectionSectionModel::disappeared()
{
    if (m_rows.isEmpty())
        return;
    const QList<WebsiteDetectionRowModel *> old = std::exchange(m_rows, {});
    emit rowsChanged();
    for (WebsiteDetectionRowModel *row : old)
        row->deleteLater();
}

void WebsiteDetectionSectionModel::applicationActivated()
{
    for (WebsiteDetectionRowModel *row : std::as_const(m_rows))
        row->refresh();
}

} // namespace lirwen
