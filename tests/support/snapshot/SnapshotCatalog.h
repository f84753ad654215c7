#pragma once

#include "support/snapshot/ViewSnapshot.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace lirwen::test {

// What a case gets to build its view models: a parent for its fakes (they live as long as the
// view), the clock behind the view, and the --data file when one was given.
struct SnapshotCaseContext {
    QObject *owner;
    ManualClock &clock;
    std::optional<QByteArray> data;
};

struct SnapshotCase {
    QString name;
    // Returns the view's initial properties (its required view models).
    std::function<QVariantMap(SnapshotCaseContext &)> build;
    // How long (in the view's time) it may take to settle before it is drawn.
    int settleTimeoutMs = 10000;
    // Where the pointer rests over the view, in its coordinates; none: outside the view.
    std::optional<QPointF> pointer = std::nullopt;
};

struct SnapshotView {
    QString name; // "kit.gallery"
    QString module; // "Lirwen.Snapshots"
    QString type; // "KitGallery"
    QSize size;
    QList<Appearance> appearances;
    QList<SnapshotCase> cases;
};

// The views that can be rendered by name. Each subsystem adds its views in
// tests/snapshots/<Subsystem>Cases.cpp, called from registerSnapshotCases (a static registrar
// would vanish from a static library).
class SnapshotCatalog {
public:
    void add(SnapshotView view);
    const QList<SnapshotView> &views() const { return m_views; }
    const SnapshotView *view(const QString &name) const;
    static const SnapshotCase *findCase(const SnapshotView &view, const QString &name);

    // A case loaded into a snapshot of the view's size (or the one given).
    static std::unique_ptr<ViewSnapshot> open(const SnapshotView &view, const SnapshotCase &snapshotCase,
        ViewSnapshot::Options options, std::optional<QByteArray> data = std::nullopt);

    // The case named "VIEW" / "CASE" at its view's size; null when the catalogue has no such case.
    std::unique_ptr<ViewSnapshot> open(const QString &viewName, const QString &caseName) const;

private:
    QList<SnapshotView> m_views;
};

// Every subsystem's views (tests/snapshots/SnapshotCases.cpp).
SnapshotCatalog snapshotCatalog();

} // namespace lirwen::test
