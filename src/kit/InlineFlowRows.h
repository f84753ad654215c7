#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

namespace lirwen {

// One child of a flow: its ideal size and its first text baseline from its top.
struct FlowItem {
    QSizeF size;
    qreal baseline = 0;
};

struct FlowArrangement {
    QList<QList<int>> rows; // indices into the items, row by row
    QList<QPointF> positions; // each item's top-left corner, in item order
    QSizeF size; // the widest row by the rows' heights and the gaps between them
};

// Lays items out like words: a new row when the next item, not the first of its row, would
// end strictly past maxWidth; each row aligned on its items' baselines.
FlowArrangement arrangeFlow(
    const QList<FlowItem> &items, qreal maxWidth, qreal horizontalSpacing, qreal verticalSpacing);

} // namespace lirwen
