#pragma once

#include <QString>
#include <optional>

namespace lirwen {

// Whether the display lets GL draw on the graphics hardware, asked of the display server
// itself: no GL library is loaded and no context made to know it (a context alone costs tens
// of megabytes where GL is drawn in software).
struct DisplayGraphics {
    bool hardwareGL = false;
    // What the answer rests on, for the log.
    QString basis;
};

// The application's display; none where there is none to ask (the offscreen platform of tests)
// or the server does not answer.
std::optional<DisplayGraphics> displayGraphics();

} // namespace lirwen
