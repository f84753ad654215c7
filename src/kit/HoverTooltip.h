#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// `HoverTooltip.text: "Edit"` on any item: 0.15 s after the pointer comes to rest on it, the
// window's TooltipHost draws the text in a bubble above it. A small tracker item (a hover
// handler and a QML Timer) is added to the item; leaving, hiding or destroying the item
// takes the bubble away at once.
class HoverTooltip : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Attached: HoverTooltip.text")
    QML_ATTACHED(lirwen::HoverTooltip)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
public:
    explicit HoverTooltip(QObject *attachee);
    static HoverTooltip *qmlAttachedProperties(QObject *object);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Set by the tracker once the reveal delay has passed, cleared when the pointer leaves.
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    QQuickItem *item() const { return m_item; }

signals:
    void textChanged();
    void shownChanged();

private:
    void ensureTracker();
    void publish();

    QPointer<QQuickItem> m_item;
    QPointer<QQuickItem> m_tracker;
    QString m_text;
    bool m_shown = false;
};

} // namespace lirwen
