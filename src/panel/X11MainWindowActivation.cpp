#include "panel/X11MainWindowActivation.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

namespace lirwen {

X11MainWindowActivation::X11MainWindowActivation()
{
    if (qGuiApp)
        qGuiApp->installNativeEventFilter(this);
}

X11MainWindowActivation::~X11MainWindowActivation()
{
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool X11MainWindowActivation::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
        // Key and button events share their layout up to the time.
        m_lastEventTime = static_cast<const xcb_button_press_event_t *>(message)->time;
        break;
    case XCB_PROPERTY_NOTIFY:
        m_lastEventTime = static_cast<const xcb_property_notify_event_t *>(message)->time;
        break;
    default:
        break;
    }
    return false;
}

QWindow *X11MainWindowActivation::mainWindow()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows)
        if (window->objectName() == QLatin1String("main"))
            return window;
    if (QWindow *focus = QGuiApplication::focusWindow())
        return focus;
    for (QWindow *window : windows)
        if (window->isVisible() && window->type() != Qt::Dialog && window->type() != Qt::Sheet)
            return window;
    return nullptr;
}

void X11MainWindowActivation::showMainWindow()
{
    QWindow *window = mainWindow();
    if (!window)
        return;
    window->show();
    window->raise();
    window->requestActivate();
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const char name[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t *atom
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(sizeof name - 1), name), nullptr);
    if (!atom)
        return;
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = atom->atom;
    message.data.data32[0] = 2; // source indication: a pager, which focus-stealing prevention obeys
    message.data.data32[1] = m_lastEventTime;
    message.data.data32[2] = 0; // no currently active window of ours
    std::free(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char *>(&message));
    xcb_flush(c);
}

} // namespace lirwen
