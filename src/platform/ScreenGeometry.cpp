#include "platform/ScreenGeometry.h"

namespace lirwen {

namespace {

// The y of the primary screen's bottom edge in Qt's coordinates, where both systems meet.
double baseline(const QRect &primaryFrame)
{
    return primaryFrame.y() + primaryFrame.height();
}

} // namespace

QRectF ScreenGeometry::toBottomUp(const QRectF &rect, const QRect &primaryFrame)
{
    return { rect.x(), baseline(primaryFrame) - rect.y() - rect.height(), rect.width(), rect.height() };
}

QRectF ScreenGeometry::fromBottomUp(const QRectF &rect, const QRect &primaryFrame)
{
    // The same reflection both ways.
    return toBottomUp(rect, primaryFrame);
}

QPointF ScreenGeometry::toBottomUp(QPointF point, const QRect &primaryFrame)
{
    return { point.x(), baseline(primaryFrame) - point.y() };
}

QPointF ScreenGeometry::fromBottomUp(QPointF point, const QRect &primaryFrame)
{
    return toBottomUp(point, primaryFrame);
}

} // namespace lirwen
