#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class HoverTooltip;

// What a window's TooltipHost draws: the text and bounds (in the host's coordinates) of the
// tooltip published last. One host per window, found by the tooltips through their window.
class TooltipHostState : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active NOTIFY publishedChanged)
    Q_PROPERTY(QString text READ text NOTIFY publishedChanged)
    Q_PROPERTY(QRectF anchorRect READ anchorRect NOTIFY publishedChanged)
    // The height of the bubble last measured, kept for the next bubble; 0 until the first.
    Q_PROPERTY(qreal measuredHeight READ measuredHeight WRITE setMeasuredHeight NOTIFY measuredHeightChanged)
public:
    explicit TooltipHostState(QQuickItem *parent = nullptr);
    ~TooltipHostState() override;

    static TooltipHostState *forWindow(QQuickWindow *window);

    bool active() const;
    QString text() const;
    QRectF anchorRect() const;
    qreal measuredHeight() const { return m_measuredHeight; }
    void setMeasuredHeight(qreal height);

    void publish(HoverTooltip *tooltip);
    void withdraw(HoverTooltip *tooltip);

signals:
    void publishedChanged();
    void measuredHeightChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    HoverTooltip *current() const;
    void dropDestroyed();
    void registerWith(QQuickWindow *window);

    QList<QPointer<HoverTooltip>> m_published;
    QPointer<QQuickWindow> m_window;
    qreal m_measuredHeight = 0;
};

} // namespace lirwen
