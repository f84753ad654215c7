#include "assistant/HintDocking.h"

#include <algorithm>
#include <cmath>

namespace lirwen {

namespace {

double minX(const QRectF &r)
{
    return r.x();
}
double maxX(const QRectF &r)
{
    return r.x() + r.width();
}
double minY(const QRectF &r)
{
    return r.y();
}
double maxY(const QRectF &r)
{
    return r.y() + r.height();
}
double midY(const QRectF &r)
{
    return r.y() + r.height() / 2;
}

} // namespace

double HintDocking::clamp(double v, double lo, double hi)
{
    return std::max(lo, std::min(hi, v));
}

std::optional<HintDocking::SavedPlacement> HintDocking::savedPlacement(
    const std::optional<QString> &edge, std::optional<double> x, std::optional<double> y)
{
    const std::optional<HintEdgePosition> position = edge ? fromRawValue<HintEdgePosition>(*edge) : std::nullopt;
    if (!position)
        return std::nullopt;
    // A coordinate JSON cannot hold reads as missing rather than spreading into the maths.
    const auto finite = [](std::optional<double> v) { return v && std::isfinite(*v) ? *v : 0.0; };
    return SavedPlacement { *position, finite(x), finite(y) };
}

HintDocking::Placement HintDocking::showPlacement(
    const std::optional<SavedPlacement> &saved, QSizeF size, const QRectF &visible)
{
    const double w = size.width();
    const double h = size.height();
    if (!saved)
        return { HintEdgePosition::Right, { maxX(visible) - w, midY(visible) - h / 2 } };
    switch (saved->edge) {
    case HintEdgePosition::Left:
        return { saved->edge, { minX(visible), clamp(saved->y, minY(visible), maxY(visible) - h) } };
    case HintEdgePosition::Right:
        return { saved->edge, { maxX(visible) - w, clamp(saved->y, minY(visible), maxY(visible) - h) } };
    case HintEdgePosition::Top:
        return { saved->edge, { clamp(saved->x, minX(visible), maxX(visible) - w), maxY(visible) - h } };
    case HintEdgePosition::Bottom:
        return { saved->edge, { clamp(saved->x, minX(visible), maxX(visible) - w), minY(visible) } };
    }
    return { saved->edge, {} };
}

HintDocking::DragStep HintDocking::dragStep(
    HintEdgePosition edge, bool detached, QPointF delta, QPointF startOrigin, QSizeF size, const QRectF &visible)
{
    const double dx = delta.x();
    const double dy = delta.y();
    const double sx = startOrigin.x();
    const double sy = startOrigin.y();
    const double w = size.width();
    const double h = size.height();
    QPointF origin;
    double pull = 0;
    switch (edge) {
    case HintEdgePosition::Left:
        origin = { detached ? sx + dx : minX(visible), clamp(sy + dy, minY(visible), maxY(visible) - h) };
        pull = dx;
        break;
    case HintEdgePosition::Right:
        origin = { detached ? sx + dx : maxX(visible) - w, clamp(sy + dy, minY(visible), maxY(visible) - h) };
        pull = -dx;
        break;
    case HintEdgePosition::Top:
        origin = { clamp(sx + dx, minX(visible), maxX(visible) - w), detached ? sy + dy : maxY(visible) - h };
        pull = -dy;
        break;
    case HintEdgePosition::Bottom:
        origin = { clamp(sx + dx, minX(visible), maxX(visible) - w), detached ? sy + dy : minY(visible) };
        pull = dy;
        break;
    }
    DragStep step { origin, 0, detached };
    if (pull < 0)
        return step;
    if (pull > detachThreshold)
        step.detached = true;
    step.cornerRadius = std::min(1.0, pull / detachThreshold) * fullCornerRadius;
    return step;
}

HintEdgePosition HintDocking::nearestEdge(const QRectF &frame, const QRectF &visible)
{
    const std::pair<HintEdgePosition, double> distances[] = {
        { HintEdgePosition::Left, std::abs(minX(frame) - minX(visible)) },
        { HintEdgePosition::Right, std::abs(maxX(visible) - maxX(frame)) },
        { HintEdgePosition::Top, std::abs(maxY(visible) - maxY(frame)) },
        { HintEdgePosition::Bottom, std::abs(minY(frame) - minY(visible)) },
    };
    // The first of equal distances wins: min_element keeps the earliest.
    return std::min_element(std::begin(distances), std::end(distances), [](const auto &a, const auto &b) {
        return a.second < b.second;
    })->first;
}

QPointF HintDocking::snapOrigin(HintEdgePosition edge, const QRectF &oldFrame, QSizeF newSize, const QRectF &visible)
{
    const double w = newSize.width();
    const double h = newSize.height();
    const double alongY = clamp(midY(oldFrame) - h / 2, minY(visible), maxY(visible) - h);
    const double alongX = clamp(oldFrame.x() + oldFrame.width() / 2 - w / 2, minX(visible), maxX(visible) - w);
    switch (edge) {
    case HintEdgePosition::Left:
        return { minX(visible), alongY };
    case HintEdgePosition::Right:
        return { maxX(visible) - w, alongY };
    case HintEdgePosition::Top:
        return { alongX, maxY(visible) - h };
    case HintEdgePosition::Bottom:
        return { alongX, minY(visible) };
    }
    return oldFrame.topLeft();
}

} // namespace lirwen
