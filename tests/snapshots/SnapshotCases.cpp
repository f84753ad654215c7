#include "support/snapshot/SnapshotCatalog.h"

namespace lirwen::test {

void registerKitCases(SnapshotCatalog &catalog);
void registerDictionaryCases(SnapshotCatalog &catalog);
void registerAssistantCases(SnapshotCatalog &catalog);
void registerPanelCases(SnapshotCatalog &catalog);
void registerUiCases(SnapshotCatalog &catalog);
void registerShortcutsCases(SnapshotCatalog &catalog);
void registerOnboardingCases(SnapshotCatalog &catalog);
void registerGeneralSettingsCases(SnapshotCatalog &catalog);
void registerSettingsPagesCases(SnapshotCatalog &catalog);
void registerShellCases(SnapshotCatalog &catalog);

// One call per subsystem with views.
SnapshotCatalog snapshotCatalog()
{
    SnapshotCatalog catalog;
    registerKitCases(catalog);
    registerDictionaryCases(catalog);
    registerAssistantCases(catalog);
    registerPanelCases(catalog);
    registerUiCases(catalog);
    registerShortcutsCases(catalog);
    registerOnboardingCases(catalog);
    registerGeneralSettingsCases(catalog);
    registerSettingsPagesCases(catalog);
    registerShellCases(catalog);
    return catalog;
}

} // namespace lirwen::test
