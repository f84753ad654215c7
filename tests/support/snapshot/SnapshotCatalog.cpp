#include "support/snapshot/SnapshotCatalog.h"

namespace lirwen::test {

void SnapshotCatalog::add(SnapshotView view)
{
    m_views << std::move(view);
}

const SnapshotView *SnapshotCatalog::view(const QString &name) const
{
    for (const SnapshotView &view : m_views) {
        if (view.name == name)
            return &view;
    }
    return nullptr;
}

const SnapshotCase *SnapshotCatalog::findCase(const SnapshotView &view, const QString &name)
{
    for (const SnapshotCase &snapshotCase : view.cases) {
        if (snapshotCase.name == name)
            return &snapshotCase;
    }
    return nullptr;
}

std::unique_ptr<ViewSnapshot> SnapshotCatalog::open(const QString &viewName, const QString &caseName) const
{
    const SnapshotView *found = view(viewName);
    const SnapshotCase *snapshotCase = found ? findCase(*found, caseName) : nullptr;
    return snapshotCase ? open(*found, *snapshotCase, {}) : nullptr;
}

std::unique_ptr<ViewSnapshot> SnapshotCatalog::open(const SnapshotView &view, const SnapshotCase &snapshotCase,
    ViewSnapshot::Options options, std::optional<QByteArray> data)
{
    if (options.size.isEmpty())
        options.size = view.size;
    auto snapshot = std::make_unique<ViewSnapshot>(std::move(options));
    SnapshotCaseContext context { snapshot->owner(), snapshot->clock(), std::move(data) };
    const QVariantMap properties = snapshotCase.build(context);
    if (snapshot->load(view.module, view.type, properties) && snapshotCase.pointer)
        snapshot->moveTo(*snapshotCase.pointer);
    return snapshot;
}

} // namespace lirwen::test
