#include "kit/CachedSourceIconItem.h"

#include "kit/IconCache.h"

#include <QPainter>
#include <QPainterPath>

namespace lirwen {

namespace {

QCoro::Task<void> loadFavicon(QPointer<CachedSourceIconItem> item, QPointer<IconCache> cache, QString host,
    std::function<void(std::optional<QImage>)> land)
{
    std::optional<QImage> image = co_await cache->favicon(host);
    if (item)
        land(std::move(image));
}

} // namespace

CachedSourceIconItem::CachedSourceIconItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

QObject *CachedSourceIconItem::iconCacheObject() const
{
    return m_cache.data();
}

void CachedSourceIconItem::setIconCacheObject(QObject *cache)
{
    m_cache = qobject_cast<IconCache *>(cache);
    reload();
}

void CachedSourceIconItem::setHasSource(bool has)
{
    if (has == m_hasSource)
        return;
    m_hasSource = has;
    reload();
}

void CachedSourceIconItem::setAppBundleId(const QString &id)
{
    if (id == m_appBundleId)
        return;
    m_appBundleId = id;
    reload();
}

void CachedSourceIconItem::setHost(const QString &host)
{
    if (host == m_host)
        return;
    m_host = host;
    reload();
}

void CachedSourceIconItem::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    m_completed = true;
    reload();
}

void CachedSourceIconItem::reload()
{
    emit sourceChanged();
    if (!m_completed)
        return;
    const quint64 generation = ++m_generation;
    setImage({});
    if (!m_hasSource || !m_cache)
        return;
    if (m_host.isEmpty()) {
        setImage(m_cache->appIcon(m_appBundleId).value_or(QImage()));
        return;
    }
    if (const std::optional<QImage> cached = m_cache->cachedFavicon(m_host)) {
        setImage(*cached);
        return;
    }
    const QImage fallback = m_cache->appIcon(m_appBundleId).value_or(QImage());
    setImage(fallback);
    QPointer<CachedSourceIconItem> self(this);
    loadFavicon(self, m_cache, m_host, [self, generation, fallback](std::optional<QImage> favicon) {
        if (self && self->m_generation == generation)
            self->setImage(favicon.value_or(fallback));
    });
}

void CachedSourceIconItem::setImage(const QImage &image)
{
    if (image.isNull() && m_image.isNull())
        return;
    m_image = image;
    update();
    emit imageChanged();
}

void CachedSourceIconItem::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(boundingRect(), 4, 4);
    painter->setClipPath(clip);
    const QSizeF fitted = QSizeF(m_image.size()).scaled(boundingRect().size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->drawImage(target, m_image);
}

} // namespace lirwen
