#include "platform/X11FloatingWindow.h"

#include "platform/QtXcb.h"

#include <QGuiApplication>
#include <QList>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>

namespace lirwen {

void X11FloatingWindow::setStatesBeforeMapping(QWindow &window, const QByteArrayList &states)
{
    xcb_connection_t *c = qtXcbConnection();
    if (!c)
        return;
    QList<xcb_atom_t> atoms;
    for (const QByteArray &state : states)
        atoms.append(internAtom(c, state));
    const auto id = xcb_window_t(window.winId()); // creates the native window, unmapped
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, internAtom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
        uint32_t(atoms.size()), atoms.constData());
    xcb_flush(c);
}

void X11FloatingWindow::setOnAllDesktopsBeforeMapping(QWindow &window)
{
    xcb_connection_t *c = qtXcbConnection();
    if (!c)
        return;
    const uint32_t allDesktops = 0xFFFFFFFF;
    const auto id = xcb_window_t(window.winId());
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, id, internAtom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    xcb_flush(c);
}

bool X11FloatingWindow::hasCompositingManager()
{
    xcb_connection_t *c = qtXcbConnection();
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!c || !x11)
        return false;
    // The default screen's number is the one in DISPLAY; Qt keeps a single connection.
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    const qsizetype colon = display.lastIndexOf(':');
    const int screen = dot > colon ? display.mid(dot + 1).toInt() : 0;
    const xcb_atom_t selection = internAtom(c, "_NET_WM_CM_S" + QByteArray::number(screen));
    xcb_get_selection_owner_reply_t *reply
        = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

} // namespace lirwen
