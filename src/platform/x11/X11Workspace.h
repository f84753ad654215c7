#pragma once

#include "platform/Workspace.h"

#include <QByteArray>
#include <QHash>
#include <QRect>

struct xcb_connection_t;

namespace lirwen {

class DesktopApplications;

// The workspace of an X11 display over its own xcb connection: frontmost = _NET_ACTIVE_WINDOW
// (without a window manager, the input focus walked up to its top-level window), running =
// _NET_CLIENT_LIST. xcb hands X errors back as results, so a window that closes between two
// reads gives an absent answer instead of Xlib's default handler ending the process.
// GUI thread only.
class X11Workspace final : public Workspace {
public:
    // An empty name means $DISPLAY.
    X11Workspace(const QString &displayName, const DesktopApplications &applications);
    ~X11Workspace() override;
    X11Workspace(const X11Workspace &) = delete;
    X11Workspace &operator=(const X11Workspace &) = delete;

    bool isConnected() const;
    std::optional<RunningApplication> frontmostApplication() override;
    QList<RunningApplication> runningApplications() override;
    std::optional<QString> windowTitle(quint32 windowId) override;

    std::optional<RunningApplication> applicationOfWindow(quint32 windowId);
    std::optional<quint32> frontmostWindow();
    // Whether the window's _NET_WM_STATE holds the state ("_NET_WM_STATE_FULLSCREEN").
    bool windowHasState(quint32 windowId, const char *state);
    // The window's frame on the root, decorations (_NET_FRAME_EXTENTS) included, in X pixels
    // with the origin top left; none for a window that is gone.
    std::optional<QRect> windowFrame(quint32 windowId);

private:
    quint32 atom(const char *name);
    std::optional<QByteArray> property(quint32 window, quint32 property, quint32 type, quint32 *actualType = nullptr);
    std::optional<quint32> topLevelOf(quint32 window);
    bool hasWindowManager();

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    const DesktopApplications &m_applications;
    QHash<QByteArray, quint32> m_atoms;
};

} // namespace lirwen
