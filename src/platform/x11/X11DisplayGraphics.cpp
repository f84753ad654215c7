#include "platform/x11/X11DisplayGraphics.h"

#include "platform/x11/X11Connection.h"

#include <QByteArray>
#include <cstdlib>
#include <xcb/xcb.h>

namespace lirwen {

DisplayGraphics x11DisplayGraphics(bool dri3, bool dri2)
{
    if (dri3)
        return { true, QStringLiteral("the X server offers DRI3") };
    if (dri2)
        return { true, QStringLiteral("the X server offers DRI2") };
    return { false, QStringLiteral("the X server offers neither DRI3 nor DRI2") };
}

std::optional<DisplayGraphics> x11DisplayGraphics(xcb_connection_t *connection)
{
    if (!connection || xcb_connection_has_error(connection))
        return std::nullopt;
    // Both asked before either answer is read: one round trip.
    const QByteArray names[] = { QByteArrayLiteral("DRI3"), QByteArrayLiteral("DRI2") };
    xcb_query_extension_cookie_t cookies[2];
    for (int i = 0; i < 2; ++i)
        cookies[i] = xcb_query_extension(connection, uint16_t(names[i].size()), names[i].constData());
    bool present[2] = {};
    bool answered = true;
    for (int i = 0; i < 2; ++i) {
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookies[i], nullptr);
        answered = answered && reply;
        present[i] = reply && reply->present;
        std::free(reply);
    }
    if (!answered)
        return std::nullopt;
    return x11DisplayGraphics(present[0], present[1]);
}

std::optional<DisplayGraphics> displayGraphics()
{
    return x11DisplayGraphics(qtX11Connection());
}

} // namespace lirwen
