#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWindow;

namespace lirwen {

// The main window's designed size bounded by the work area of its screen (less the frame the
// window manager draws): a laptop panel or a large scale never leaves part of it off screen.
// Below the designed size the content scrolls.
struct MainWindowFit {
    QSize minimum;
    QSize size;

    static MainWindowFit compute(QSize designed, QRect workArea, QMargins frame);
    // Sets the window's minimum and, when it no longer fits, its size; again whenever its
    // screen, the screen's work area or the window's frame changes.
    static void follow(QWindow &window, QSize designed);
};

} // namespace lirwen
