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

// How close an image must be to its reference. A pixel differs when some channel is off by
// more than `tolerance`; a tile of the image has changed when more than `speckles` of its
// pixels differ, so the odd pixel of antialiasing or hinting anywhere is absorbed while a
// changed word or a control moved by a pixel is not; at most `changedTiles` may change.
struct ReferenceBounds {
    int tolerance = 40;
    int tile = 8;
    int speckles = 4;
    int changedTiles = 1;
};

// The differing pixels drawn red on a faded copy of the reference in `difference`.
struct ImageDifference {
    bool sameSize = false;
    qint64 differentPixels = 0;
    int changedTiles = 0;
    QImage difference;
};
ImageDifference compareImages(const QImage &actual, const QImage &reference, const ReferenceBounds &bounds);

// A comparison with a stored reference PNG within `bounds`. On a mismatch the image and the
// difference are written to `failureDirectory` (the working directory when empty) as
// NAME.actual.png and NAME.diff.png, and named in the message. With PELKO_UPDATE_REFERENCES=1
// in the environment the reference is written instead.
::testing::AssertionResult looksLike(const QImage &image, const QString &referencePath,
    const ReferenceBounds &bounds = {}, const QString &failureDirectory = {});

// The text area's caret lies in the visible part of its scroller (a TextScroller), which is
// scrolled past the top of a text taller than itself.
::testing::AssertionResult caretInSight(const QQuickItem *field, const QQuickItem *scroller);

} // namespace lirwen::test
