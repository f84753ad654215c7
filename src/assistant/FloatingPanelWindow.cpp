#include "assistant/FloatingPanelWindow.h"

#include "kit/ViewSetup.h"
#include "platform/x11/X11FloatingWindow.h"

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
    const bool translucent = X11FloatingWindow::hasCompositingManager();
    window->setColor(translucent ? QColor(Qt::transparent) : QColor(28, 28, 31));
    item->setParent(window);
    item->setParentItem(window->contentItem());
    return { window, item, translucent };
}

void keepAboveEverywhereBeforeMapping(QWindow &window)
{
    X11FloatingWindow::setStatesBeforeMapping(window,
        { "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE" });
    // For window managers, such as openbox, that do not take the sticky state.
    X11FloatingWindow::setOnAllDesktopsBeforeMapping(window);
}

} // namespace lirwen
