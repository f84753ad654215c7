#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <optional>

namespace lirwen {

// The screens' frames and available frames (less panels and docks), in Qt's global
// coordinates: origin at the top left, y growing downwards.
class ScreenGeometry {
public:
    struct Screen {
        QRect frame;
        QRect availableFrame;
        friend bool operator==(const Screen &, const Screen &) = default;
    };

    virtual ~ScreenGeometry() = default;

    virtual std::optional<Screen> primaryScreen() const = 0;
    // The screen holding the larger part of the rectangle, or none when it lies on none.
    virtual std::optional<Screen> screenContaining(const QRectF &rect) const = 0;

    // Between Qt's coordinates and those whose origin is the bottom left of the primary screen
    // with y growing upwards. A rectangle's y there is its bottom edge.
    static QRectF toBottomUp(const QRectF &rect, const QRect &primaryFrame);
    static QRectF fromBottomUp(const QRectF &rect, const QRect &primaryFrame);
    static QPointF toBottomUp(QPointF point, const QRect &primaryFrame);
    static QPointF fromBottomUp(QPointF point, const QRect &primaryFrame);
};

} // namespace lirwen
