#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace lirwen::tools {

// The clipboard needs Qt's X11 platform, whatever the caller's environment says; false (with a
// line on standard error) when there is no display to use.
inline bool useX11Platform(const char *tool)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "%s: no X display (DISPLAY is not set)\n", tool);
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

// Runs the event loop for about `ms` milliseconds: clipboard answers and timers go on.
inline void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace lirwen::tools
