#include "platform/x11/X11DisplayGraphics.h"

#include "platform/x11/X11Connection.h"

#include <QByteArray>
#include <array>
#include <cstdlib>
#include <xcb/xcb.h>

namespace lirwen {

DisplayGraphics x11DisplayGraphics(const X11DrawingExtensions &extensions)
{
    if (extensions.dri3)
        return { true, QStringLiteral("the X server offers DRI3") };
    if (extensions.dri2)
        return { true, QStringLiteral("the X server offers DRI2") };
    if (extensions.nvidiaGLX)
        return { true, QStringLiteral("the X server offers NV-GLX") };
    return { false, QStringLiteral("the X server offers none of DRI3, DRI2 and NV-GLX") };
}

std::optional<DisplayGraphics> queryX11DisplayGraphics(xcb_connection_t *connection)
{
    if (!connection || xcb_connection_has_error(connection))
        return std::nullopt;
    // All asked before any answer is read: one round trip.
    const std::array<QByteArray, 3> names { QByteArrayLiteral("DRI3"), QByteArrayLiteral("DRI2"),
        QByteArrayLiteral("NV-GLX") };
    std::array<xcb_query_extension_cookie_t, 3> cookies {};
    for (size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_query_extension(connection, uint16_t(names[i].size()), names[i].constData());
    std::array<bool, 3> present {};
    bool answered = true;
    for (size_t i = 0; i < names.size(); ++i) {
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookies[i], nullptr);
        answered = answered && reply;
        present[i] = reply && reply->present;
        std::free(reply);
    }
    if (!answered)
        return std::nullopt;
    return x11DisplayGraphics(X11DrawingExtensions { present[0], present[1], present[2] });
}

std::optional<DisplayGraphics> displayGraphics()
{
    return queryX11DisplayGraphics(qtX11Connection());
}

} // namespace lirwen
