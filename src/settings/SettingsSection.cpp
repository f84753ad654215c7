#include "settings/SettingsSection.h"

namespace lirwen {

std::span<const RawValueEntry<SettingsSection>> RawValues<SettingsSection>::table()
{
    static constexpr RawValueEntry<SettingsSection> entries[] = {
        { SettingsSection::General, "General" },
        { SettingsSection::Dictation, "Dictation" },
        { SettingsSection::QuickFix, "Quick Fix" },
        { SettingsSection::System, "System" },
        { SettingsSection::Connectors, "Connectors" },
        { SettingsSection::Account, "Account" },
    };
    return entries;
}

namespace SettingsSections {

QString title(SettingsSection section)
{
    return rawValue(section);
}

QString systemImage(SettingsSection section)
{
    switch (section) {
    case SettingsSection::General:
        return QStringLiteral("gearshape");
    case SettingsSection::Dictation:
        return QStringLiteral("mic");
    case SettingsSection::QuickFix:
        return QStringLiteral("wand.and.stars");
    case SettingsSection::System:
        return QStringLiteral("macbook");
    case SettingsSection::Connectors:
        return QStringLiteral("link");
    case SettingsSection::Account:
        return QStringLiteral("person.crop.circle");
    }
    return {};
}

QList<SettingsSection> firstGroup()
{
    return { SettingsSection::General, SettingsSection::Dictation, SettingsSection::QuickFix,
        SettingsSection::Connectors, SettingsSection::System };
}

QList<SettingsSection> accountGroup()
{
    return { SettingsSection::Account };
}

} // namespace SettingsSections

} // namespace lirwen
