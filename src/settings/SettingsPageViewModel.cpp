#include "settings/SettingsPageViewModel.h"

#include "account/AuthenticationManager.h"
#include "settings/AccountSettingsViewModel.h"

namespace lirwen {

namespace {

QStringList names(const QList<SettingsSection> &sections)
{
    QStringList out;
    for (SettingsSection section : sections)
        out << rawValue(section);
    return out;
}

} // namespace

SettingsPageViewModel::SettingsPageViewModel(
    AuthenticationManager &auth, NotificationCenter &center, SettingsSection initialSection, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_center(center)
    , m_selected(initialSection)
    , m_quickFix(auth.hasFeatureFlag(FeatureFlag::QuickFix))
    , m_assistantMode(auth.hasFeatureFlag(FeatureFlag::AssistantMode))
{
    if (m_selected == SettingsSection::Account)
        m_accountPage = std::make_unique<AccountSettingsViewModel>(m_auth, m_center);
    connect(&auth, &AuthenticationManager::currentUserChanged, this, &SettingsPageViewModel::userChanged);
}

SettingsPageViewModel::~SettingsPageViewModel() = default;

bool SettingsPageViewModel::isSectionAvailable(SettingsSection section) const
{
    switch (section) {
    case SettingsSection::QuickFix:
        return m_auth.hasFeatureFlag(FeatureFlag::QuickFix);
    case SettingsSection::Connectors:
        return m_auth.hasFeatureFlag(FeatureFlag::AssistantMode);
    default:
        return true;
    }
}

QList<SettingsSection> SettingsPageViewModel::availableFirstGroup() const
{
    QList<SettingsSection> out;
    for (SettingsSection section : SettingsSections::firstGroup())
        if (isSectionAvailable(section))
            out << section;
    return out;
}

QStringList SettingsPageViewModel::firstGroupNames() const
{
    return names(availableFirstGroup());
}

QStringList SettingsPageViewModel::accountGroupNames() const
{
    return names(SettingsSections::accountGroup());
}

void SettingsPageViewModel::select(const QString &section)
{
    if (const auto named = fromRawValue<SettingsSection>(section))
        select(*named);
}

void SettingsPageViewModel::select(SettingsSection section)
{
    if (section == m_selected)
        return;
    m_selected = section;
    // A section's page keeps its state only while it stays selected.
    if (section == SettingsSection::Account)
        m_accountPage = std::make_unique<AccountSettingsViewModel>(m_auth, m_center);
    else
        m_accountPage.reset();
    emit selectedSectionChanged();
}

void SettingsPageViewModel::validateSelectedSection()
{
    if (m_selected == SettingsSection::Connectors && !m_auth.hasFeatureFlag(FeatureFlag::AssistantMode))
        select(SettingsSection::General);
    if (m_selected == SettingsSection::QuickFix && !m_auth.hasFeatureFlag(FeatureFlag::QuickFix))
        select(SettingsSection::General);
}

QString SettingsPageViewModel::systemImage(const QString &section)
{
    const auto named = fromRawValue<SettingsSection>(section);
    return named ? SettingsSections::systemImage(*named) : QString();
}

void SettingsPageViewModel::userChanged()
{
    const bool quickFix = m_auth.hasFeatureFlag(FeatureFlag::QuickFix);
    const bool assistantMode = m_auth.hasFeatureFlag(FeatureFlag::AssistantMode);
    if (quickFix == m_quickFix && assistantMode == m_assistantMode)
        return;
    m_quickFix = quickFix;
    m_assistantMode = assistantMode;
    emit sectionsChanged();
    validateSelectedSection();
}

} // namespace lirwen
