#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

class QQuickItem;
#include <gtest/gtest.h>

namespace lirwen::test {

// `over` drawn on the opaque `under`, as the scene graph blends it.
QColor composited(const QColor &over, const QColor &under);

// The pixel at the point is the expected colour within `tolerance` on each channel (0–255).
::testing::AssertionResult colorAt(const QImage &image, QPoint point, const QColor &expected, int tolerance = 3);

// A loose comparison with a stored reference PNG: the same size, and at most
// `maxDifferentFraction` of the pixels off by more than `tolerance` on some channel. With
// PELKO_UPDATE_REFERENCES=1 in the environment the reference is written instead.
::testing::AssertionResult looksLike(
    const QImage &image, const QString &referencePath, double maxDifferentFraction = 0.02, int tolerance = 40);

// The text area's caret lies in the visible part of its scroller (a TextScroller), which is
// scrolled past the top of a text taller than itself.
::testing::AssertionResult caretInSight(const QQuickItem *field, const QQuickItem *scroller);

} // namespace lirwen::test
