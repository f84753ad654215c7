#include "panel/PanelShape.h"

#include <algorithm>
#include <cmath>

namespace lirwen {

namespace {

QRegion surfaceRegion(const PanelSurface &surface)
{
    const QRectF r = surface.rect;
    if (!(r.width() > 0) || !(r.height() > 0) || !std::isfinite(r.width()) || !std::isfinite(r.height()))
        return {};
    const double radius = std::clamp(surface.cornerRadius, 0.0, std::min(r.width(), r.height()) / 2);
    const int top = int(std::floor(r.top()));
    const int bottom = int(std::ceil(r.bottom()));
    QRegion region;
    for (int y = top; y < bottom; ++y) {
        const double centreY = y + 0.5;
        if (centreY < r.top() || centreY > r.bottom())
            continue;
        // How far the row's edge is pulled in by a corner arc.
        double inset = 0;
        const double dy = centreY < r.top() + radius ? r.top() + radius - centreY
            : centreY > r.bottom() - radius          ? centreY - (r.bottom() - radius)
                                                     : 0;
        if (dy > 0)
            inset = radius - std::sqrt(std::max(0.0, radius * radius - dy * dy));
        const int left = int(std::ceil(r.left() + inset - 0.5));
        const int right = int(std::floor(r.right() - inset - 0.5)); // last pixel whose centre is inside
        if (right >= left)
            region += QRect(left, y, right - left + 1, 1);
    }
    return region;
}

} // namespace

QRegion panelShapeRegion(const QList<PanelSurface> &surfaces)
{
    QRegion region;
    for (const PanelSurface &surface : surfaces)
        region += surfaceRegion(surface);
    return region;
}

} // namespace lirwen
