#include "platform/x11/X11FocusedWindowInspector.h"

#include "platform/x11/X11Workspace.h"

namespace lirwen {

X11FocusedWindowInspector::X11FocusedWindowInspector(X11Workspace &workspace, std::function<bool()> isTrusted)
    : m_workspace(workspace)
    , m_isTrusted(std::move(isTrusted))
{
}

bool X11FocusedWindowInspector::isFocusedWindowFullScreen(const QRect &screenFrame) const
{
    if (!m_isTrusted || !m_isTrusted())
        return false;
    const auto window = m_workspace.frontmostWindow();
    if (!window || !m_workspace.windowHasState(*window, "_NET_WM_STATE_FULLSCREEN"))
        return false;
    const auto frame = m_workspace.windowFrame(*window);
    return frame && frame->intersects(screenFrame);
}

} // namespace lirwen
