#pragma once

#include <QByteArrayList>
#include <QRegion>
#include <QtGlobal>
#include <optional>

class QWindow;

namespace lirwen {

// What a floating panel needs of the X11 window manager. Off X11 (the offscreen platform of
// tests) every call does nothing and there is no compositing manager.
class X11FloatingWindow {
public:
    X11FloatingWindow() = delete;

    // Sets the window's _NET_WM_STATE atoms ("_NET_WM_STATE_STICKY", ...) before it is first
    // mapped, which is when the window manager reads them; Qt keeps them when it maps.
    static void setStatesBeforeMapping(QWindow &window, const QByteArrayList &states);
    // Puts the window on every desktop (_NET_WM_DESKTOP 0xFFFFFFFF) for window managers, such
    // as openbox, that do not take _NET_WM_STATE_STICKY.
    static void setOnAllDesktopsBeforeMapping(QWindow &window);
    // Whether a compositing manager owns _NET_WM_CM_S<n> of the default screen, so that
    // transparent pixels show what lies behind.
    static bool hasCompositingManager();
    // The part of the window that takes pointer input (XShape's input region, in window
    // pixels); clicks elsewhere reach the window beneath. An empty region takes none.
    static void setInputShape(QWindow &window, const QRegion &region);
    // The window's outline (XShape's bounding region): only the region is drawn, or the whole
    // window for none. An empty region draws nothing.
    static void setBoundingShape(QWindow &window, const std::optional<QRegion> &region);
    // The regions the server holds for the window, for checks; none off X11.
    static std::optional<QRegion> inputShape(const QWindow &window);
    static std::optional<QRegion> boundingShape(const QWindow &window);

    // Where the keyboard focus is: the window manager's active client and the X input focus
    // (0 each when there is none, or off X11).
    struct Focus {
        quint32 activeWindow = 0;
        quint32 inputFocus = 0;
    };
    static Focus currentFocus();
    // Gives the window the keyboard focus although the program is not the active one: a
    // _NET_ACTIVE_WINDOW request from a pager (source indication 2), which focus-stealing
    // prevention honours, or XSetInputFocus when no window manager runs.
    static void activate(QWindow &window);
    // Returns the focus to where it was, when that window still exists.
    static void restoreFocus(const Focus &focus);
};

} // namespace lirwen
