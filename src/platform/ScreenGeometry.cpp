#include "platform/ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace lirwen {

namespace {

// The y of the primary screen's bottom edge in Qt's coordinates, where both systems meet.
double baseline(const QRect &primaryFrame)
{
    return primaryFrame.y() + primaryFrame.height();
}

ScreenGeometry::Screen screenOf(const QScreen &screen)
{
    return { screen.geometry(), screen.availableGeometry() };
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

std::optional<ScreenGeometry::Screen> QtScreenGeometry::primaryScreen() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screenOf(*screen);
}

std::optional<ScreenGeometry::Screen> QtScreenGeometry::screenContaining(const QRectF &rect) const
{
    const QScreen *best = nullptr;
    double bestArea = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRectF overlap = rect.intersected(screen->geometry());
        const double area = overlap.width() * overlap.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (!best)
        return std::nullopt;
    return screenOf(*best);
}

} // namespace lirwen
