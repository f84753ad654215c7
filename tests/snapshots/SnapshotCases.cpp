#include "support/snapshot/SnapshotCatalog.h"

namespace lirwen::test {

void registerKitCases(SnapshotCatalog &catalog);
void registerDictionaryCases(SnapshotCatalog &catalog);
void registerAssistantCases(SnapshotCatalog &catalog);
void registerPanelCases(SnapshotCatalog &catalog);
void registerUiCases(SnapshotCatalog &catalog);
void registerShortcutsCases(SnapshotCatalog &catalog);
void registerMainWindowCases(SnapshotCatalog &catalog);
void registerOnboardingCases(SnapshotCatalog &catalog);
void registerGeneralSettingsCases(SnapshotCatalog &catalog);
void registerShellCases(SnapshotCatalog &catalog);
void registerSignInCases(SnapshotCatalog &catalog);
void registerSettingsPagesCases(SnapshotCatalog &catalog);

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
    registerMainWindowCases(catalog);
    registerOnboardingCases(catalog);
    registerGeneralSettingsCases(catalog);
    registerShellCases(catalog);
    registerSignInCases(catalog);
    registerSettingsPagesCases(catalog);
    return catalog;
}

} // namespace lirwen::test
