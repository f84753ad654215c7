#include "kit/Shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lirwen {

namespace {

// One horizontal and one vertical running-average pass over the alpha channel.
void boxBlur(QImage &image, int r)
{
    if (r <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    std::vector<int> line(std::max(w, h));
    const auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            const auto at = [&](int i) -> QRgb & {
                const int x = horizontal ? i : o;
                const int y = horizontal ? o : i;
                return reinterpret_cast<QRgb *>(image.scanLine(y))[x];
            };
            for (int i = 0; i < inner; ++i)
                line[i] = qAlpha(at(i));
            int sum = 0;
            for (int i = -r; i <= r; ++i)
                sum += (i >= 0 && i < inner) ? line[i] : 0;
            for (int i = 0; i < inner; ++i) {
                at(i) = qRgba(0, 0, 0, sum / (2 * r + 1));
                const int out = i - r;
                const int in = i + r + 1;
                sum += (in < inner ? line[in] : 0) - (out >= 0 ? line[out] : 0);
            }
        }
    };
    pass(true);
    pass(false);
}

} // namespace

Shadow::Shadow(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void Shadow::invalidate()
{
    m_cache = QImage();
    emit changed();
    update();
}

void Shadow::setColor(const QColor &color)
{
    if (m_color != color) {
        m_color = color;
        invalidate();
    }
}

void Shadow::setRadius(qreal radius)
{
    if (m_radius != radius) {
        m_radius = radius;
        invalidate();
    }
}

void Shadow::setCornerRadius(qreal radius)
{
    if (m_cornerRadius != radius) {
        m_cornerRadius = radius;
        invalidate();
    }
}

void Shadow::setOffsetX(qreal offset)
{
    if (m_offsetX != offset) {
        m_offsetX = offset;
        invalidate();
    }
}

void Shadow::setOffsetY(qreal offset)
{
    if (m_offsetY != offset) {
        m_offsetY = offset;
        invalidate();
    }
}

void Shadow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        m_cache = QImage();
}

qreal Shadow::margin() const
{
    return std::ceil(2 * m_radius + std::max(std::abs(m_offsetX), std::abs(m_offsetY)));
}

QImage Shadow::render() const
{
    const qreal m = margin();
    QImage image(int(std::ceil(width())), int(std::ceil(height())), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(
            QRectF(m + m_offsetX, m + m_offsetY, width() - 2 * m, height() - 2 * m), m_cornerRadius, m_cornerRadius);
        p.fillPath(shape, Qt::black);
    }
    // Three box passes of a third of the radius each come close to a Gaussian.
    const int r = std::max(1, int(std::lround(m_radius / 3)));
    for (int i = 0; i < 3; ++i)
        boxBlur(image, r);
    QPainter tint(&image);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(image.rect(), m_color);
    return image;
}

void Shadow::paint(QPainter *painter)
{
    if (width() <= 0 || height() <= 0)
        return;
    if (m_cache.isNull())
        m_cache = render();
    painter->drawImage(QPointF(0, 0), m_cache);
}

} // namespace lirwen
