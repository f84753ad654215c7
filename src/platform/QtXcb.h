#pragma once

#include <QByteArray>
#include <xcb/xcb.h>

namespace lirwen {

// Qt's own X11 connection, or null off X11 (the offscreen platform of tests).
xcb_connection_t *qtXcbConnection();
// The atom of a name on that connection; XCB_ATOM_NONE when the server does not answer.
xcb_atom_t internAtom(xcb_connection_t *connection, const QByteArray &name);

} // namespace lirwen
