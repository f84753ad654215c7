#pragma once

#include <QIcon>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <array>

namespace lirwen {

// The product's mark: one closed outline of cubic segments in a unit square (origin top-left,
// y downwards), a speech bubble with its tail to the lower left.
class LirwenIcon {
public:
    struct Segment {
        QPointF end;
        QPointF control1;
        QPointF control2;
    };
    static constexpr int segmentCount = 38;

    static QPointF start();
    static const std::array<Segment, segmentCount> &segments();

    // The outline scaled to the rectangle's width and height; its origin is not added.
    static QPainterPath path(const QRectF &rect);
    // The mark filled black (non-zero rule) in a transparent size × size image.
    static QImage templateImage(int size);
    // The application's icon, as the installed one draws it: the mark in white on a rounded
    // accent square, in a transparent size × size image.
    static QImage applicationImage(int size);
    // The template image as a mask icon, tinted by the desktop.
    static QIcon templateIcon(int size);
};

} // namespace lirwen
