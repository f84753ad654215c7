#include "platform/FloatingWindow.h"
#include "platform/x11/X11Connection.h"

#include <QByteArrayList>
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

xcb_window_t rootWindow(xcb_connection_t *c)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The window manager's check window, when an EWMH window manager runs.
bool hasWindowManager(xcb_connection_t *c)
{
    const auto cookie
        = xcb_get_property(c, 0, rootWindow(c), x11Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    const bool present = reply && xcb_get_property_value_length(reply) == 4
        && *static_cast<xcb_window_t *>(xcb_get_property_value(reply)) != XCB_WINDOW_NONE;
    std::free(reply);
    return present;
}

bool windowExists(xcb_connection_t *c, xcb_window_t window)
{
    if (window == XCB_WINDOW_NONE)
        return false;
    xcb_get_window_attributes_reply_t *reply
        = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

void requestActive(xcb_connection_t *c, xcb_window_t window)
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = x11Atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2; // source indication: a pager, acting for the user
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char *>(&event));
}

// Qt keeps the window's _NET_WM_STATE atoms when it maps the window.
void setStatesBeforeMapping(xcb_connection_t *c, QWindow &window, const QByteArrayList &states)
{
    QList<xcb_atom_t> atoms;
    for (const QByteArray &state : states)
        atoms.append(x11Atom(c, state));
    const auto id = xcb_window_t(window.winId()); // creates the native window, unmapped
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, x11Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
        uint32_t(atoms.size()), atoms.constData());
}

void setOnAllDesktopsBeforeMapping(xcb_connection_t *c, QWindow &window)
{
    const uint32_t allDesktops = 0xFFFFFFFF;
    const auto id = xcb_window_t(window.winId());
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, id, x11Atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
}

} // namespace

void FloatingWindow::keepAboveEverywhereBeforeMapping(QWindow &window)
{
    xcb_connection_t *c = qtX11Connection();
    if (!c)
        return;
    setStatesBeforeMapping(c, window,
        { "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE" });
    // For window managers, such as openbox, that do not take the sticky state.
    setOnAllDesktopsBeforeMapping(c, window);
    xcb_flush(c);
}

FloatingWindow::Focus FloatingWindow::currentFocus()
{
    xcb_connection_t *c = qtX11Connection();
    if (!c)
        return {};
    Focus focus;
    const auto cookie = xcb_get_property(c, 0, rootWindow(c), x11Atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1);
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr)) {
        if (xcb_get_property_value_length(reply) == 4)
            focus.activeWindow = *static_cast<xcb_window_t *>(xcb_get_property_value(reply));
        std::free(reply);
    }
    if (xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) {
        if (reply->focus != XCB_INPUT_FOCUS_POINTER_ROOT && reply->focus != rootWindow(c))
            focus.inputFocus = reply->focus;
        std::free(reply);
    }
    return focus;
}

// A _NET_ACTIVE_WINDOW request from a pager (source indication 2), which focus-stealing
// prevention honours, or XSetInputFocus when no window manager runs.
void FloatingWindow::activate(QWindow &window)
{
    xcb_connection_t *c = qtX11Connection();
    if (!c)
        return;
    const auto id = xcb_window_t(window.winId());
    if (hasWindowManager(c))
        requestActive(c, id);
    else
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(c);
}

void FloatingWindow::restoreFocus(const Focus &focus)
{
    xcb_connection_t *c = qtX11Connection();
    if (!c)
        return;
    if (hasWindowManager(c) && windowExists(c, focus.activeWindow))
        requestActive(c, focus.activeWindow);
    else if (windowExists(c, focus.inputFocus))
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, focus.inputFocus, XCB_CURRENT_TIME);
    xcb_flush(c);
}

// A compositing manager owns _NET_WM_CM_S<n> of the default screen.
bool FloatingWindow::hasCompositingManager()
{
    xcb_connection_t *c = qtX11Connection();
    if (!c)
        return false;
    // The default screen's number is the one in DISPLAY; Qt keeps a single connection.
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    const qsizetype colon = display.lastIndexOf(':');
    const int screen = dot > colon ? display.mid(dot + 1).toInt() : 0;
    const xcb_atom_t selection = x11Atom(c, "_NET_WM_CM_S" + QByteArray::number(screen));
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

// XShape's input region.
void FloatingWindow::setInputShape(QWindow &window, const QRegion &region)
{
    setShape(window, ShapeInput, region);
}

// XShape's bounding region.
void FloatingWindow::setBoundingShape(QWindow &window, const std::optional<QRegion> &region)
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

std::optional<QRegion> FloatingWindow::inputShape(const QWindow &window)
{
    return shapeOf(window, ShapeInput);
}

std::optional<QRegion> FloatingWindow::boundingShape(const QWindow &window)
{
    return shapeOf(window, ShapeBounding);
}

} // namespace lirwen
