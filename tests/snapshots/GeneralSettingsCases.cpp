#include "snapshots/ShortcutSectionRig.h"
#include "support/snapshot/SnapshotCatalog.h"

namespace lirwen::test {

namespace {

SnapshotCase generalCase(const char *name, FixedFeatureFlags flags)
{
    return { QString::fromLatin1(name), [flags](SnapshotCaseContext &context) {
                auto *rig = new ShortcutSectionRig(context.owner, flags);
                return QVariantMap { { QStringLiteral("model"), QVariant::fromValue(rig->section) } };
            } };
}

} // namespace

void registerGeneralSettingsCases(SnapshotCatalog &catalog)
{
    catalog.add({ QStringLiteral("ui.general"), QStringLiteral("Lirwen.Settings"),
        QStringLiteral("GeneralSettingsView"), QSize(680, 560), { Appearance::Light, Appearance::Dark },
        { generalCase("signedOut", {}), generalCase("assistant", { FeatureFlag::AssistantMode }) } });
}

} // namespace lirwen::test
