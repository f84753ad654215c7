#include "platform/x11/XInput2GlobalPointerMonitor.h"

#include "platform/Log.h"

#include <QCursor>
#include <QSocketNotifier>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace lirwen {

XInput2GlobalPointerMonitor::XInput2GlobalPointerMonitor(QByteArray displayName, QObject *parent)
    : GlobalPointerMonitor(parent)
    , m_displayName(std::move(displayName))
{
}

XInput2GlobalPointerMonitor::~XInput2GlobalPointerMonitor()
{
    stop();
}

void XInput2GlobalPointerMonitor::start()
{
    if (m_display)
        return;
    Display *display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    if (!display)
        return;
    int event = 0, error = 0, major = 2, minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &m_xiOpcode, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success) {
        XCloseDisplay(display);
        return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask { XIAllMasterDevices, int(sizeof bits), bits };
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XFlush(display);
    m_display = display;
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &XInput2GlobalPointerMonitor::readEvents);
}

void XInput2GlobalPointerMonitor::stop()
{
    m_notifier.reset();
    if (m_display)
        XCloseDisplay(m_display);
    m_display = nullptr;
}

void XInput2GlobalPointerMonitor::readEvents()
{
    while (m_display && XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        XGenericEventCookie *cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_xiOpcode || !XGetEventData(m_display, cookie))
            continue;
        const int button = cookie->evtype == XI_RawButtonPress ? static_cast<XIRawEvent *>(cookie->data)->detail : 0;
        XFreeEventData(m_display, cookie);
        // Read on the GUI thread at once: where the pointer is now.
        if (button > 0)
            emit buttonPressed(QCursor::pos(), button);
    }
}

} // namespace lirwen
