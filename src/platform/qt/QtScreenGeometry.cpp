#include "platform/qt/QtScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace lirwen {

namespace {

ScreenGeometry::Screen screenOf(const QScreen &screen)
{
    return { screen.geometry(), screen.availableGeometry() };
}

} // namespace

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
