#include "platform/x11/X11DesktopEvents.h"

#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <xcb/xcb.h>

namespace lirwen {

X11DesktopEvents::X11DesktopEvents(QObject *parent)
    : DesktopEvents(parent)
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watchScreen(screen);
        emit screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &DesktopEvents::screensChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &DesktopEvents::screensChanged);
    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen);

    xcb_connection_t *c = qtX11Connection();
    if (!c)
        return;
    m_currentDesktopAtom = x11Atom(c, "_NET_CURRENT_DESKTOP");
    // Add property changes to the root's event mask for this client, keeping Qt's own bits.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        const xcb_window_t root = it.data->root;
        xcb_get_window_attributes_reply_t *attributes
            = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
        const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
        std::free(attributes);
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_flush(c);
    qGuiApp->installNativeEventFilter(this);
}

X11DesktopEvents::~X11DesktopEvents()
{
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

void X11DesktopEvents::watchScreen(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &DesktopEvents::screensChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &DesktopEvents::screensChanged);
}

bool X11DesktopEvents::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || m_currentDesktopAtom == 0)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *property = static_cast<const xcb_property_notify_event_t *>(message);
    if (property->atom == m_currentDesktopAtom)
        emit spaceChanged();
    return false;
}

} // namespace lirwen
