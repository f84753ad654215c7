#include "platform/x11/X11ActivationPolicy.h"

#include "platform/x11/X11Connection.h"

#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <cstdlib>
#include <xcb/xcb.h>

namespace lirwen {

namespace {

const QByteArray skipStates[]
    = { QByteArrayLiteral("_NET_WM_STATE_SKIP_TASKBAR"), QByteArrayLiteral("_NET_WM_STATE_SKIP_PAGER") };

// The EWMH actions of a _NET_WM_STATE client message.
constexpr uint32_t netWmStateRemove = 0;
constexpr uint32_t netWmStateAdd = 1;
constexpr uint32_t sourceIsApplication = 1;

} // namespace

X11ActivationPolicy::X11ActivationPolicy(QWindow *mainWindow, QObject *parent)
    : QObject(parent)
{
    setMainWindow(mainWindow);
}

void X11ActivationPolicy::setMainWindow(QWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    setActivationPolicy(m_policy);
}

bool X11ActivationPolicy::setActivationPolicy(Policy policy)
{
    if (!qtX11Connection())
        return false;
    m_policy = policy;
    if (!m_window || !m_window->handle())
        return true; // written when the window is first shown
    if (m_window->isVisible())
        requestMappedState();
    else
        writeUnmappedState();
    return true;
}

bool X11ActivationPolicy::isActive() const
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

QWindow *X11ActivationPolicy::keyWindow() const
{
    return QGuiApplication::focusWindow();
}

void X11ActivationPolicy::activate(QWindow *window)
{
    if (!window)
        return;
    window->raise();
    window->requestActivate();
}

bool X11ActivationPolicy::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends Show after making the native window and before mapping it.
    if (watched == m_window && event->type() == QEvent::Show && qtX11Connection())
        writeUnmappedState();
    return QObject::eventFilter(watched, event);
}

void X11ActivationPolicy::writeUnmappedState()
{
    xcb_connection_t *c = qtX11Connection();
    if (!c || !m_window)
        return;
    const auto id = xcb_window_t(m_window->winId());
    const xcb_atom_t stateAtom = x11Atom(c, "_NET_WM_STATE");
    // Keep the states Qt and others put there (maximised, above, ...).
    QList<xcb_atom_t> atoms;
    xcb_get_property_reply_t *reply
        = xcb_get_property_reply(c, xcb_get_property(c, 0, id, stateAtom, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        atoms = QList<xcb_atom_t>(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    for (const QByteArray &name : skipStates) {
        const xcb_atom_t state = x11Atom(c, name);
        atoms.removeAll(state);
        if (m_policy == Policy::Accessory)
            atoms.append(state);
    }
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, id, stateAtom, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.constData());
    xcb_flush(c);
}

void X11ActivationPolicy::requestMappedState()
{
    xcb_connection_t *c = qtX11Connection();
    if (!c || !m_window)
        return;
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(m_window->winId());
    message.type = x11Atom(c, "_NET_WM_STATE");
    message.data.data32[0] = m_policy == Policy::Accessory ? netWmStateAdd : netWmStateRemove;
    message.data.data32[1] = x11Atom(c, skipStates[0]);
    message.data.data32[2] = x11Atom(c, skipStates[1]);
    message.data.data32[3] = sourceIsApplication;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&message));
    xcb_flush(c);
}

} // namespace lirwen
