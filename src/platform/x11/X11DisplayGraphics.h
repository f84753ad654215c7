#pragma once

#include "platform/DisplayGraphics.h"

struct xcb_connection_t;

namespace lirwen {

// Mesa draws GL on the hardware only through the server's direct-rendering extensions, DRI3 or
// the older DRI2; with neither (Xvfb, a remote display) every GL call is drawn by the CPU.
DisplayGraphics x11DisplayGraphics(bool dri3, bool dri2);
// The extensions the server on the connection offers; none when it does not answer.
std::optional<DisplayGraphics> x11DisplayGraphics(xcb_connection_t *connection);

} // namespace lirwen
