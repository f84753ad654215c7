#pragma once

#include <QUrl>
#include <QVariantMap>
#include <QtGlobal>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace lirwen {

// A window of the assistant's floating panels: frameless, a tool window above the others,
// hosting one view. Without a compositing manager transparent pixels show black, so such a
// window is filled with the panels' dark colour and its owner cuts it to the view's outline.
struct FloatingPanelWindow {
    QQuickWindow *window = nullptr; // the caller's to delete; null when the view did not load
    QQuickItem *view = nullptr; // a child of the window
    bool translucent = false;
};

FloatingPanelWindow makeFloatingPanelWindow(
    QQmlEngine &engine, const QUrl &view, const QVariantMap &properties, Qt::WindowFlags extraFlags = {});

} // namespace lirwen
