#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class IconCache;

// The icon of a dictation's source, loaded through the icon cache: the application's icon, or
// for a website the cached favicon, else the browser's icon until the favicon arrives. A load
// for an earlier source never lands (generation counter). Draws nothing without an image: the
// view shows its globe then.
class CachedSourceIconItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *iconCache READ iconCacheObject WRITE setIconCacheObject NOTIFY sourceChanged)
    Q_PROPERTY(bool hasSource READ hasSource WRITE setHasSource NOTIFY sourceChanged)
    Q_PROPERTY(QString appBundleId READ appBundleId WRITE setAppBundleId NOTIFY sourceChanged)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY sourceChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
public:
    explicit CachedSourceIconItem(QQuickItem *parent = nullptr);

    QObject *iconCacheObject() const;
    void setIconCacheObject(QObject *cache);
    bool hasSource() const { return m_hasSource; }
    void setHasSource(bool has);
    QString appBundleId() const { return m_appBundleId; }
    void setAppBundleId(const QString &id);
    QString host() const { return m_host; }
    void setHost(const QString &host);
    bool hasImage() const { return !m_image.isNull(); }
    const QImage &image() const { return m_image; }

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void imageChanged();

protected:
    void componentComplete() override;

private:
    void reload();
    void setImage(const QImage &image);

    QPointer<IconCache> m_cache;
    bool m_hasSource = false;
    QString m_appBundleId;
    QString m_host;
    QImage m_image;
    quint64 m_generation = 0;
    bool m_completed = false;
};

} // namespace lirwen
