#pragma once

#include <QRegion>
#include <QtGlobal>
#include <optional>

class QWindow;

namespace lirwen {

// What a floating panel needs of the window manager. Where there is none to ask (the
// offscreen platform of tests) every call does nothing and there is no compositing manager.
class FloatingWindow {
public:
    FloatingWindow() = delete;

    // Keeps the window above the others on every desktop, out of the taskbar and the pager.
    // Set before the window is first mapped, which is when the window manager reads it.
    static void keepAboveEverywhereBeforeMapping(QWindow &window);
    // Whether a compositing manager runs, so that transparent pixels show what lies behind.
    static bool hasCompositingManager();
    // The part of the window that takes pointer input, in window pixels; clicks elsewhere
    // reach the window beneath. An empty region takes none.
    static void setInputShape(QWindow &window, const QRegion &region);
    // The window's outline: only the region is drawn, or the whole window for none. An empty
    // region draws nothing.
    static void setBoundingShape(QWindow &window, const std::optional<QRegion> &region);
    // The regions the window system holds for the window, for checks; none where it keeps
    // none.
    static std::optional<QRegion> inputShape(const QWindow &window);
    static std::optional<QRegion> boundingShape(const QWindow &window);

    // Where the keyboard focus is: the window manager's active window and the input focus (0
    // each when there is none, or nothing to ask).
    struct Focus {
        quint32 activeWindow = 0;
        quint32 inputFocus = 0;
    };
    static Focus currentFocus();
    // Gives the window the keyboard focus although the program is not the active one.
    static void activate(QWindow &window);
    // Returns the focus to where it was, when that window still exists.
    static void restoreFocus(const Focus &focus);
};

} // namespace lirwen
