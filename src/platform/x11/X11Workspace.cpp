#include "platform/x11/X11Workspace.h"

#include "platform/DesktopApplications.h"

#include <QSet>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace lirwen {

namespace {

// Property values larger than this are not ours to read (4 bytes a unit).
constexpr quint32 maxPropertyLongs = 64 * 1024;

template <typename T> struct FreeReply {
    void operator()(T *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply<T>>;

std::optional<QString> nonEmptyText(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

X11Workspace::X11Workspace(const QString &displayName, const DesktopApplications &applications)
    : m_applications(applications)
{
    const QByteArray name = displayName.toLocal8Bit();
    int screenNumber = 0;
    m_connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (it.rem)
        m_root = it.data->root;
}

X11Workspace::~X11Workspace()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool X11Workspace::isConnected() const
{
    return m_connection && !xcb_connection_has_error(m_connection) && m_root != 0;
}

quint32 X11Workspace::atom(const char *name)
{
    if (const auto it = m_atoms.constFind(name); it != m_atoms.constEnd())
        return *it;
    const auto cookie = xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookie, nullptr));
    const quint32 value = reply ? reply->atom : 0;
    if (value)
        m_atoms.insert(name, value);
    return value;
}

std::optional<QByteArray> X11Workspace::property(quint32 window, quint32 name, quint32 type, quint32 *actualType)
{
    if (!isConnected() || window == 0 || name == 0)
        return std::nullopt;
    const auto cookie = xcb_get_property(m_connection, 0, window, name, type, 0, maxPropertyLongs);
    xcb_generic_error_t *error = nullptr;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, &error));
    std::free(error);
    if (!reply || reply->type == XCB_NONE)
        return std::nullopt;
    if (actualType)
        *actualType = reply->type;
    const int length = xcb_get_property_value_length(reply.get());
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
}

bool X11Workspace::hasWindowManager()
{
    const auto check = property(m_root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    return check && check->size() >= 4;
}

std::optional<quint32> X11Workspace::topLevelOf(quint32 window)
{
    // A depth bound, in case a broken server reports a loop.
    for (int depth = 0; depth < 64 && window != 0; ++depth) {
        const auto cookie = xcb_query_tree(m_connection, window);
        Reply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(m_connection, cookie, nullptr));
        if (!reply)
            return std::nullopt;
        if (reply->parent == m_root || reply->parent == XCB_WINDOW_NONE)
            return window == m_root ? std::nullopt : std::optional<quint32>(window);
        window = reply->parent;
    }
    return std::nullopt;
}

std::optional<quint32> X11Workspace::frontmostWindow()
{
    if (!isConnected())
        return std::nullopt;
    if (hasWindowManager()) {
        const auto active = property(m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
        if (!active || active->size() < 4)
            return std::nullopt;
        quint32 window = 0;
        std::memcpy(&window, active->constData(), sizeof window);
        return window ? std::optional<quint32>(window) : std::nullopt;
    }
    const auto cookie = xcb_get_input_focus(m_connection);
    Reply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(m_connection, cookie, nullptr));
    // None and PointerRoot name no window.
    if (!reply || reply->focus == XCB_INPUT_FOCUS_NONE || reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return std::nullopt;
    return topLevelOf(reply->focus);
}

bool X11Workspace::windowHasState(quint32 windowId, const char *state)
{
    const auto states = property(windowId, atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    const quint32 wanted = atom(state);
    if (!states || wanted == 0)
        return false;
    for (qsizetype at = 0; at + 4 <= states->size(); at += 4) {
        quint32 value = 0;
        std::memcpy(&value, states->constData() + at, sizeof value);
        if (value == wanted)
            return true;
    }
    return false;
}

std::optional<QRect> X11Workspace::windowFrame(quint32 windowId)
{
    if (!isConnected() || windowId == 0)
        return std::nullopt;
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, windowId), nullptr));
    if (!geometry)
        return std::nullopt;
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, windowId, m_root, 0, 0), nullptr));
    if (!origin)
        return std::nullopt;
    QRect frame(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    // Left, right, top, bottom.
    if (const auto extents = property(windowId, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
        extents && extents->size() >= 16) {
        quint32 e[4] = {};
        std::memcpy(e, extents->constData(), sizeof e);
        frame.adjust(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
    }
    return frame;
}

std::optional<RunningApplication> X11Workspace::applicationOfWindow(quint32 windowId)
{
    if (!isConnected() || windowId == 0)
        return std::nullopt;
    // A window that is gone answers no attribute read.
    const auto cookie = xcb_get_window_attributes(m_connection, windowId);
    Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(m_connection, cookie, nullptr));
    if (!attributes)
        return std::nullopt;
    RunningApplication application;
    application.windowId = windowId;
    WindowIdentity identity;
    if (const auto pid = property(windowId, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL); pid && pid->size() >= 4) {
        qint32 value = 0;
        std::memcpy(&value, pid->constData(), sizeof value);
        if (value > 0)
            application.processIdentifier = identity.processIdentifier = value;
    }
    if (const auto wmClass = property(windowId, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
        // "instance\0class\0"
        const QList<QByteArray> halves = wmClass->split('\0');
        if (!halves.isEmpty())
            application.wmInstance = identity.wmInstance = nonEmptyText(QString::fromLatin1(halves.at(0)));
        if (halves.size() > 1)
            application.wmClass = identity.wmClass = nonEmptyText(QString::fromLatin1(halves.at(1)));
    }
    if (const auto id = property(windowId, atom("_GTK_APPLICATION_ID"), atom("UTF8_STRING")))
        identity.gtkApplicationId = nonEmptyText(QString::fromUtf8(*id));
    const ApplicationIdentity resolved = m_applications.identify(identity);
    application.bundleIdentifier = resolved.bundleIdentifier;
    application.localizedName = resolved.name;
    return application;
}

std::optional<RunningApplication> X11Workspace::frontmostApplication()
{
    const auto window = frontmostWindow();
    return window ? applicationOfWindow(*window) : std::nullopt;
}

QList<RunningApplication> X11Workspace::runningApplications()
{
    QList<quint32> windows;
    if (const auto list = property(m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
        for (qsizetype offset = 0; offset + 4 <= list->size(); offset += 4) {
            quint32 window = 0;
            std::memcpy(&window, list->constData() + offset, sizeof window);
            windows.append(window);
        }
    } else if (isConnected()) {
        // No window manager: the root's children that carry WM_CLASS, bottom first.
        const auto cookie = xcb_query_tree(m_connection, m_root);
        Reply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(m_connection, cookie, nullptr));
        if (reply) {
            const xcb_window_t *children = xcb_query_tree_children(reply.get());
            for (int i = 0; i < xcb_query_tree_children_length(reply.get()); ++i) {
                if (property(children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING))
                    windows.append(children[i]);
            }
        }
    }
    QList<RunningApplication> applications;
    QSet<QString> seen;
    for (const quint32 window : windows) {
        auto application = applicationOfWindow(window);
        if (!application)
            continue;
        // One row per program, not per window.
        const QString key = application->bundleIdentifier.value_or(QString()) + QLatin1Char('/')
            + QString::number(application->processIdentifier.value_or(-1));
        if (seen.contains(key))
            continue;
        seen.insert(key);
        applications.append(std::move(*application));
    }
    return applications;
}

std::optional<QString> X11Workspace::windowTitle(quint32 windowId)
{
    if (const auto name = property(windowId, atom("_NET_WM_NAME"), atom("UTF8_STRING")))
        return QString::fromUtf8(*name);
    quint32 type = 0;
    if (const auto name = property(windowId, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, &type)) {
        // STRING is Latin-1; other encodings (COMPOUND_TEXT) are read as UTF-8 at best.
        return type == XCB_ATOM_STRING ? QString::fromLatin1(*name) : QString::fromUtf8(*name);
    }
    return std::nullopt;
}

} // namespace lirwen
