#pragma once

#include "platform/FocusedWindowInspector.h"

#include <functional>

namespace lirwen {

class X11Workspace;

// Full screen = the active window's _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN and its frame
// (decorations included) meets the screen. Nothing is read without the accessibility
// permission, as on the desktop the placement was written for.
class X11FocusedWindowInspector final : public FocusedWindowInspector {
public:
    X11FocusedWindowInspector(X11Workspace &workspace, std::function<bool()> isTrusted);
    bool isFocusedWindowFullScreen(const QRect &screenFrame) const override;

private:
    X11Workspace &m_workspace;
    std::function<bool()> m_isTrusted;
};

} // namespace lirwen
