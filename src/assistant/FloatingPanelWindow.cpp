#include "assistant/FloatingPanelWindow.h"

#include "kit/ViewSetup.h"
#include "platform/FloatingWindow.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace lirwen {

FloatingPanelWindow makeFloatingPanelWindow(
    QQmlEngine &engine, const QUrl &view, const QVariantMap &properties, Qt::WindowFlags extraFlags)
{
    QObject *object = createView(engine, view, properties);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        return {};
    }
    auto *window = new QQuickWindow;
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | extraFlags);
    const bool translucent = FloatingWindow::hasCompositingManager();
    window->setColor(translucent ? QColor(Qt::transparent) : QColor(28, 28, 31));
    item->setParent(window);
    item->setParentItem(window->contentItem());
    return { window, item, translucent };
}

} // namespace lirwen
