#include "ui/DashboardViewModel.h"

#include "app/ProductAnalytics.h"
#include "app/SoftwareUpdateChecking.h"
#include "backend/AppVersionGate.h"
#include "platform/NotificationCenter.h"
#include "settings/SettingsPageViewModel.h"
#include "ui/FeaturePromotion.h"
#include "ui/FeedbackSheetModel.h"
#include "ui/SidebarMenuViewModel.h"

namespace lirwen {

DashboardViewModel::DashboardViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_feedbackSheet(std::make_unique<FeedbackSheetModel>(
          services.clock, [](const QString &message, bool) { submitFeedback(message); }))
    , m_sidebar(std::make_unique<SidebarMenuViewModel>(services.auth, services.promotions, *m_feedbackSheet))
{
    // Delivered synchronously on the posting thread, which is this one: in-process only.
    connect(&services.center, &NotificationCenter::posted, this, &DashboardViewModel::posted);
    connect(&services.versionGate, &AppVersionGate::policyMinimumVersionChanged, this,
        &DashboardViewModel::isUpdateRequiredChanged);
}

DashboardViewModel::~DashboardViewModel() = default;

void DashboardViewModel::submitFeedback(const QString &message)
{
    ProductAnalytics::captureWithUserEmail(
        QStringLiteral("feedback_submitted"), QVariantMap { { QStringLiteral("message"), message } });
}

QString DashboardViewModel::settingsIdentity() const
{
    return m_settingsInitialSection ? rawValue(*m_settingsInitialSection) : defaultSettingsIdentity;
}

bool DashboardViewModel::isUpdateRequired() const
{
    return m_services.versionGate.isUpdateRequired();
}

void DashboardViewModel::presentSettings(std::optional<SettingsSection> section)
{
    const bool rebuild = !m_showSettingsOverlay || !m_settingsPage || section != m_settingsInitialSection;
    m_settingsInitialSection = section;
    if (rebuild) {
        // The old page goes after the view that shows it has let go.
        if (m_settingsPage)
            m_settingsPage.release()->deleteLater();
        m_settingsPage = std::make_unique<SettingsPageViewModel>(
            m_services.auth, m_services.center, section.value_or(SettingsSection::General));
        emit settingsPageChanged();
    }
    setShowSettingsOverlay(true);
}

void DashboardViewModel::presentSettings(const QString &section)
{
    presentSettings(fromRawValue<SettingsSection>(section));
}

void DashboardViewModel::closeSettings()
{
    setShowSettingsOverlay(false);
}

void DashboardViewModel::select(const QString &item)
{
    const auto named = SidebarItems::fromRawValue(item);
    if (!named || *named == m_selection)
        return;
    m_selection = *named;
    emit selectionChanged();
}

void DashboardViewModel::dismissAccountSheet()
{
    setShowAccountSheet(false);
}

void DashboardViewModel::checkForUpdates()
{
    m_services.updater.checkForUpdates();
}

void DashboardViewModel::handleOpenSettingsAtSection(const QVariantMap &userInfo)
{
    const QVariant value = userInfo.value(QStringLiteral("settingsSection"));
    std::optional<SettingsSection> section;
    if (value.typeId() == QMetaType::QString)
        section = fromRawValue<SettingsSection>(value.toString());
    presentSettings(section.value_or(SettingsSection::General));
}

void DashboardViewModel::handleSelectSidebarItem(const QVariantMap &userInfo)
{
    const QVariant value = userInfo.value(QStringLiteral("sidebarItem"));
    if (value.typeId() == QMetaType::QString)
        select(value.toString());
}

void DashboardViewModel::handleOpenAccountSheet()
{
    setShowSettingsOverlay(false);
    setShowAccountSheet(true);
}

void DashboardViewModel::posted(const QString &name, const QVariantMap &userInfo)
{
    if (name == Notifications::openSettings)
        presentSettings(std::optional<SettingsSection>());
    else if (name == Notifications::openSettingsAtSection)
        handleOpenSettingsAtSection(userInfo);
    else if (name == Notifications::selectSidebarItem)
        handleSelectSidebarItem(userInfo);
    else if (name == Notifications::openAccountSheet)
        handleOpenAccountSheet();
}

void DashboardViewModel::setShowSettingsOverlay(bool shown)
{
    if (shown == m_showSettingsOverlay)
        return;
    m_showSettingsOverlay = shown;
    emit showSettingsOverlayChanged();
}

void DashboardViewModel::setShowAccountSheet(bool shown)
{
    if (shown == m_showAccountSheet)
        return;
    m_showAccountSheet = shown;
    emit showAccountSheetChanged();
}

} // namespace lirwen
