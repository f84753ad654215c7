#pragma once

#include "platform/ScreenGeometry.h"

#include <QList>

namespace lirwen::test {

// Screens the test sets; the first is the primary one. No screens: no primary, none containing.
class FakeScreenGeometry final : public ScreenGeometry {
public:
    QList<Screen> screens;

    std::optional<Screen> primaryScreen() const override
    {
        if (screens.isEmpty())
            return std::nullopt;
        return screens.first();
    }
    std::optional<Screen> screenContaining(const QRectF &rect) const override
    {
        std::optional<Screen> best;
        double bestArea = 0;
        for (const Screen &screen : screens) {
            const QRectF overlap = rect.intersected(screen.frame);
            if (overlap.width() * overlap.height() > bestArea) {
                best = screen;
                bestArea = overlap.width() * overlap.height();
            }
        }
        return best;
    }
};

} // namespace lirwen::test
