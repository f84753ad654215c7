#include "support/snapshot/SnapshotCatalog.h"

namespace lirwen::test {

void registerKitCases(SnapshotCatalog &catalog)
{
    catalog.add({
        QStringLiteral("kit.gallery"),
        QStringLiteral("Lirwen.Snapshots"),
        QStringLiteral("KitGallery"),
        QSize(760, 700),
        { Appearance::Light, Appearance::Dark },
        { { QStringLiteral("default"), [](SnapshotCaseContext &) { return QVariantMap(); } } },
    });
}

} // namespace lirwen::test
