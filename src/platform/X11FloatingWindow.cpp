#include "platform/X11FloatingWindow.h"

#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QList>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <cstdlib>
#include <xcb/xcb.h>

namespace lirwen {

namespace {

Display *xlibDisplay()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name)
{
    return x11Atom(c, name);
}

} // namespace

void X11FloatingWindow::setStatesBeforeMapping(QWindow &window, const QByteArrayList &states)
{
    xcb_connection_t *c = qtX11Connection();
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
    xcb_connection_t *c = qtX11Connection();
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
    xcb_connection_t *c = qtX11Connection();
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

namespace {

bool hasShapeExtension(Display *display)
{
    int event = 0, error = 0;
    return display && XShapeQueryExtension(display, &event, &error);
}

void setShape(QWindow &window, int kind, const QRegion &region)
{
    Display *display = xlibDisplay();
    if (!hasShapeExtension(display))
        return;
    QList<XRectangle> rectangles;
    for (const QRect &rect : region)
        rectangles.append({ short(rect.x()), short(rect.y()), ushort(rect.width()), ushort(rect.height()) });
    XShapeCombineRectangles(
        display, Window(window.winId()), kind, 0, 0, rectangles.data(), int(rectangles.size()), ShapeSet, Unsorted);
    XFlush(display);
}

std::optional<QRegion> shapeOf(const QWindow &window, int kind)
{
    Display *display = xlibDisplay();
    if (!hasShapeExtension(display))
        return std::nullopt;
    int count = 0, ordering = 0;
    XRectangle *rectangles = XShapeGetRectangles(display, Window(window.winId()), kind, &count, &ordering);
    QRegion region;
    for (int i = 0; i < count; ++i)
        region += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
    if (rectangles)
        XFree(rectangles);
    return region;
}

} // namespace

void X11FloatingWindow::setInputShape(QWindow &window, const QRegion &region)
{
    setShape(window, ShapeInput, region);
}

void X11FloatingWindow::setBoundingShape(QWindow &window, const std::optional<QRegion> &region)
{
    if (region) {
        setShape(window, ShapeBounding, *region);
        return;
    }
    Display *display = xlibDisplay();
    if (!hasShapeExtension(display))
        return;
    XShapeCombineMask(display, Window(window.winId()), ShapeBounding, 0, 0, 0 /* None: unshaped */, ShapeSet);
    XFlush(display);
}

std::optional<QRegion> X11FloatingWindow::inputShape(const QWindow &window)
{
    return shapeOf(window, ShapeInput);
}

std::optional<QRegion> X11FloatingWindow::boundingShape(const QWindow &window)
{
    return shapeOf(window, ShapeBounding);
}

} // namespace lirwen
