#pragma once

#include "platform/DisplayGraphics.h"

struct xcb_connection_t;

namespace lirwen {

// The X server's extensions through which GL reaches the hardware: Mesa's direct rendering,
// DRI3 or the older DRI2, or NVIDIA's own driver, which offers neither and serves GL through
// NV-GLX. With none of them (Xvfb, a remote display) every GL call is drawn by the CPU.
struct X11DrawingExtensions {
    bool dri3 = false;
    bool dri2 = false;
    bool nvidiaGLX = false;
};
DisplayGraphics x11DisplayGraphics(const X11DrawingExtensions &extensions);
// The extensions the server on the connection offers; none when it does not answer.
std::optional<DisplayGraphics> queryX11DisplayGraphics(xcb_connection_t *connection);

} // namespace lirwen
