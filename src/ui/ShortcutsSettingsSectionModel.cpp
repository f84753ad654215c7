#include "ui/ShortcutsSettingsSectionModel.h"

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
    connect(&defaults, &UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == ShortcutCoordinator::handsFreeEnterAutoSubmitKey)
            emit handsFreeEnterAutoSubmitChanged();
    });
}

bool ShortcutsSettingsSectionModel::handsFreeEnterAutoSubmit() const
{
    return m_defaults.boolValue(ShortcutCoordinator::handsFreeEnterAutoSubmitKey).value_or(true);
}

void ShortcutsSettingsSectionModel::setHandsFreeEnterAutoSubmit(bool enabled)
{
    if (m_defaults.boolValue(ShortcutCoordinator::handsFreeEnterAutoSubmitKey) == enabled)
        return;
    m_defaults.set(ShortcutCoordinator::handsFreeEnterAutoSubmitKey, enabled);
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
