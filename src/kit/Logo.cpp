#include "kit/Logo.h"

#include "kit/LirwenIcon.h"

#include <QPainter>

namespace lirwen {

Logo::Logo(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void Logo::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void Logo::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(LirwenIcon::path(QRectF(0, 0, width(), height())), m_color);
}

} // namespace lirwen
