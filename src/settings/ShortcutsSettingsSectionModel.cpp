#include "settings/ShortcutsSettingsSectionModel.h"

#include "account/FeatureFlagProviding.h"
#include "platform/UserDefaults.h"
#include "shortcuts/ShortcutCoordinator.h"
#include "shortcuts/ShortcutViews.h"

namespace lirwen {

ShortcutsSettingsSectionModel::ShortcutsSettingsSectionModel(
    ShortcutViews &views, const FeatureFlagProviding &featureFlags, UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_views(views)
    , m_featureFlags(featureFlags)
    , m_defaults(defaults)
{
    reloadFlags();
    featureFlags.observeFeatureFlags(this, [this] { reloadFlags(); });
    ShortcutCoordinator::handsFreeEnterAutoSubmitSetting.observe(
        defaults, this, [this] { emit handsFreeEnterAutoSubmitChanged(); });
}

bool ShortcutsSettingsSectionModel::handsFreeEnterAutoSubmit() const
{
    return ShortcutCoordinator::handsFreeEnterAutoSubmitSetting.read(m_defaults);
}

void ShortcutsSettingsSectionModel::setHandsFreeEnterAutoSubmit(bool enabled)
{
    ShortcutCoordinator::handsFreeEnterAutoSubmitSetting.write(m_defaults, enabled);
}

void ShortcutsSettingsSectionModel::reloadFlags()
{
    const bool shows = m_featureFlags.hasFeatureFlag(FeatureFlag::AssistantMode);
    if (shows == m_showsAssistantRows)
        return;
    m_showsAssistantRows = shows;
    emit showsAssistantRowsChanged();
}

} // namespace lirwen
