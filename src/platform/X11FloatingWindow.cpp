#include "platform/X11FloatingWindow.h"

#include <QGuiApplication>
#include <QList>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

namespace lirwen {

namespace {

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name)
{
    const auto cookie = xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData());
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

} // namespace

void X11FloatingWindow::setStatesBeforeMapping(QWindow &window, const QByteArrayList &states)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    QList<xcb_atom_t> atoms;
    for (const QByteArray &state : states)
        atoms.append(atom(c, state));
    const auto id = xcb_window_t(window.winId()); // creates the native window, unmapped
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
        uint32_t(atoms.size()), atoms.constData());
    xcb_flush(c);
}

void X11FloatingWindow::setOnAllDesktopsBeforeMapping(QWindow &window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const uint32_t allDesktops = 0xFFFFFFFF;
    const auto id = xcb_window_t(window.winId());
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    xcb_flush(c);
}

bool X11FloatingWindow::hasCompositingManager()
{
    xcb_connection_t *c = connection();
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!c || !x11)
        return false;
    // The default screen's number is the one in DISPLAY; Qt keeps a single connection.
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    const qsizetype colon = display.lastIndexOf(':');
    const int screen = dot > colon ? display.mid(dot + 1).toInt() : 0;
    const xcb_atom_t selection = atom(c, "_NET_WM_CM_S" + QByteArray::number(screen));
    xcb_get_selection_owner_reply_t *reply
        = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

} // namespace lirwen
