#pragma once

#include "assistant/HintEdgePosition.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace lirwen {

// The docking maths of the todo status hint, pure. Coordinates have their origin at the
// bottom left of the primary screen and y growing upwards, so a rectangle's y is its bottom
// edge and y + height its top (ScreenGeometry converts from Qt's top-left coordinates).
class HintDocking {
public:
    HintDocking() = delete;

    // Pull distance beyond which a dragged strip leaves its edge.
    static constexpr double detachThreshold = 15;
    // The radius of the docked side's corners once pulled the full threshold.
    static constexpr double fullCornerRadius = 12;

    // What the stored "todoStatusHint.*" values hold.
    struct SavedPlacement {
        HintEdgePosition edge;
        double x = 0;
        double y = 0;
    };
    // The stored edge word, when it is one of the four, with the stored coordinates (a missing
    // one reads as 0).
    static std::optional<SavedPlacement> savedPlacement(
        const std::optional<QString> &edge, std::optional<double> x, std::optional<double> y);

    struct Placement {
        HintEdgePosition edge;
        QPointF origin;
    };
    // Where the strip of `size` appears at show time: docked right and centred when nothing is
    // saved, else against the saved edge with only the coordinate along it restored.
    static Placement showPlacement(const std::optional<SavedPlacement> &saved, QSizeF size, const QRectF &visible);

    struct DragStep {
        QPointF origin;
        double cornerRadius = 0;
        bool detached = false; // after this event
    };
    // One pointer move of a drag: `delta` is the pointer's move since the press, `startOrigin`
    // the strip's origin at the press, `detached` the state before this event.
    static DragStep dragStep(
        HintEdgePosition edge, bool detached, QPointF delta, QPointF startOrigin, QSizeF size, const QRectF &visible);

    // The edge nearest to the frame; ties go to left, then right, top, bottom.
    static HintEdgePosition nearestEdge(const QRectF &frame, const QRectF &visible);
    // The origin of a strip of `newSize` docked to `edge`, keeping the old frame's centre along it.
    static QPointF snapOrigin(HintEdgePosition edge, const QRectF &oldFrame, QSizeF newSize, const QRectF &visible);

    // max(lo, min(hi, v)): a strip larger than the visible frame sits at its low end.
    static double clamp(double v, double lo, double hi);
};

} // namespace lirwen
