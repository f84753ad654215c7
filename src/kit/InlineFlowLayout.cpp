#include "kit/InlineFlowLayout.h"

#include "kit/InlineFlowRows.h"

#include <limits>

namespace lirwen {

InlineFlowLayout::InlineFlowLayout(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void InlineFlowLayout::setHorizontalSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_horizontalSpacing, spacing))
        return;
    m_horizontalSpacing = spacing;
    emit horizontalSpacingChanged();
    polish();
}

void InlineFlowLayout::setVerticalSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_verticalSpacing, spacing))
        return;
    m_verticalSpacing = spacing;
    emit verticalSpacingChanged();
    polish();
}

void InlineFlowLayout::watch(QQuickItem *child)
{
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::baselineOffsetChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

void InlineFlowLayout::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange) {
        watch(data.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void InlineFlowLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void InlineFlowLayout::componentComplete()
{
    QQuickItem::componentComplete();
    polish();
}

void InlineFlowLayout::updatePolish()
{
    QList<QQuickItem *> children;
    QList<FlowItem> items;
    for (QQuickItem *child : childItems()) {
        if (!child->isVisible())
            continue;
        children << child;
        // The ideal size; an item given only an explicit size (a plain Rectangle) keeps it.
        const qreal w = child->implicitWidth() > 0 ? child->implicitWidth() : child->width();
        const qreal h = child->implicitHeight() > 0 ? child->implicitHeight() : child->height();
        items << FlowItem { QSizeF(w, h), child->baselineOffset() };
    }
    // With no width set the width stays open, as in a proposal that leaves it unspecified.
    const qreal maxWidth = widthValid() ? width() : std::numeric_limits<qreal>::infinity();
    const FlowArrangement arrangement = arrangeFlow(items, maxWidth, m_horizontalSpacing, m_verticalSpacing);
    for (int i = 0; i < children.size(); ++i) {
        children[i]->setPosition(arrangement.positions[i]);
        children[i]->setSize(items[i].size);
    }
    setImplicitSize(arrangement.size.width(), arrangement.size.height());
}

} // namespace lirwen
