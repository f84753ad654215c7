#pragma once

#include <QByteArray>

struct xcb_connection_t;

namespace lirwen {

// Qt's own xcb connection, or null off X11 (the offscreen platform of tests).
xcb_connection_t *qtX11Connection();
// The atom of the name on the connection; 0 when the server does not answer.
quint32 x11Atom(xcb_connection_t *connection, const QByteArray &name);

} // namespace lirwen
