#include "support/snapshot/SnapshotCatalog.h"

namespace lirwen::test {

void registerKitCases(SnapshotCatalog &catalog);

// One call per subsystem with views.
SnapshotCatalog snapshotCatalog()
{
    SnapshotCatalog catalog;
    registerKitCases(catalog);
    return catalog;
}

} // namespace lirwen::test
