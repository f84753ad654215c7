#include "kit/RoundedImage.h"

#include <QPainter>
#include <QPainterPath>

namespace lirwen {

namespace {

QImage readLocal(const QUrl &url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return QImage(QLatin1Char(':') + url.path());
    if (url.isLocalFile())
        return QImage(url.toLocalFile());
    return {};
}

} // namespace

RoundedImage::RoundedImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RoundedImage::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    m_image = readLocal(source);
    setImplicitSize(m_image.width(), m_image.height());
    emit sourceChanged();
    update();
}

void RoundedImage::setRadius(qreal radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void RoundedImage::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QRectF bounds(0, 0, width(), height());
    QPainterPath clip;
    clip.addRoundedRect(bounds, m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    const QSizeF scaled = QSizeF(m_image.size()).scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    painter->drawImage(target, m_image);
}

} // namespace lirwen
