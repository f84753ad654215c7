#include "kit/InlineFlowRows.h"

#include <algorithm>

namespace lirwen {

FlowArrangement arrangeFlow(
    const QList<FlowItem> &items, qreal maxWidth, qreal horizontalSpacing, qreal verticalSpacing)
{
    FlowArrangement result;
    result.rows.append(QList<int>());
    qreal x = 0;
    for (int i = 0; i < items.size(); ++i) {
        const qreal width = items[i].size.width();
        if (x > 0 && x + width > maxWidth) {
            result.rows.append(QList<int>());
            x = 0;
        }
        result.rows.last().append(i);
        x += width + horizontalSpacing;
    }

    result.positions.resize(items.size());
    qreal y = 0;
    qreal widest = 0;
    for (int r = 0; r < result.rows.size(); ++r) {
        const QList<int> &row = result.rows[r];
        qreal rowBaseline = 0;
        for (const int i : row)
            rowBaseline = std::max(rowBaseline, items[i].baseline);
        qreal rowHeight = 0;
        qreal rowX = 0;
        for (const int i : row) {
            const qreal offset = rowBaseline - items[i].baseline;
            rowHeight = std::max(rowHeight, items[i].size.height() + offset);
            result.positions[i] = QPointF(rowX, y + offset);
            rowX += items[i].size.width() + horizontalSpacing;
        }
        if (!row.isEmpty())
            widest = std::max(widest, rowX - horizontalSpacing);
        y += rowHeight;
        if (r + 1 < result.rows.size())
            y += verticalSpacing;
    }
    result.size = QSizeF(widest, y);
    return result;
}

} // namespace lirwen
