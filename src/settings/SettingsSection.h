#pragma once

#include "platform/RawValue.h"

#include <QList>
#include <QString>

namespace lirwen {

// The sections of the settings card. A section's raw value is its title and what the
// "openSettingsAtSection" notification carries under "settingsSection".
enum class SettingsSection { General, Dictation, QuickFix, System, Connectors, Account };

template <> struct RawValues<SettingsSection> {
    static std::span<const RawValueEntry<SettingsSection>> table();
};

namespace SettingsSections {
QString title(SettingsSection section);
QString systemImage(SettingsSection section);
// The list's order, which is not the declaration order: Connectors comes before System.
QList<SettingsSection> firstGroup();
QList<SettingsSection> accountGroup();
} // namespace SettingsSections

} // namespace lirwen
