#include "platform/x11/X11MainWindowActivation.h"

#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <QWindow>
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
    xcb_connection_t *c = qtX11Connection();
    const quint32 activeWindow = c ? x11Atom(c, "_NET_ACTIVE_WINDOW") : 0;
    if (!activeWindow)
        return;
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = activeWindow;
    message.data.data32[0] = 2; // source indication: a pager, which focus-stealing prevention obeys
    message.data.data32[1] = m_lastEventTime;
    message.data.data32[2] = 0; // no currently active window of ours
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char *>(&message));
    xcb_flush(c);
}

} // namespace lirwen
