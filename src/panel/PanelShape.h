#pragma once

#include <QList>
#include <QRectF>
#include <QRegion>

namespace lirwen {

// A visible surface of a panel: its rectangle in window pixels and its corner radius.
struct PanelSurface {
    QRectF rect;
    double cornerRadius = 0;
    friend bool operator==(const PanelSurface &, const PanelSurface &) = default;
};

// The pixels the surfaces cover, rounded corners cut row by row (a pixel belongs when its
// centre lies inside), as the X shape of a window: its input region, and its outline where
// no compositing manager draws transparent pixels.
QRegion panelShapeRegion(const QList<PanelSurface> &surfaces);

} // namespace lirwen
