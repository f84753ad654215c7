#include "platform/x11/X11ClientProcess.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

namespace lirwen {

namespace {

int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

std::optional<qint64> x11ClientProcess(Display *display, unsigned long window)
{
    if (!display || window == None)
        return std::nullopt;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XResQueryExtension(display, &eventBase, &errorBase) || !XResQueryVersion(display, &major, &minor)
        || major * 100 + minor < 102) // client ids came with 1.2
        return std::nullopt;
    // A window that went away answers with an X error; Xlib's default handler would exit.
    XSync(display, False);
    const auto previous = XSetErrorHandler(ignoreError);
    XResClientIdSpec spec { XID(window), XRES_CLIENT_ID_PID_MASK };
    long count = 0;
    XResClientIdValue *values = nullptr;
    std::optional<qint64> pid;
    if (XResQueryClientIds(display, 1, &spec, &count, &values) == Success) {
        for (long i = 0; i < count; ++i) {
            if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_PID) {
                const pid_t value = XResGetClientPid(&values[i]);
                if (value > 0)
                    pid = value;
            }
        }
        XResClientIdsDestroy(count, values);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return pid;
}

} // namespace lirwen
