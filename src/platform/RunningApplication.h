#pragma once

#include <QString>
#include <optional>

namespace lirwen {

// One application with a top-level window on the desktop, as the workspace reports it.
struct RunningApplication {
    quint32 windowId = 0; // its top-level X window
    std::optional<qint32> processIdentifier; // _NET_WM_PID
    std::optional<QString> wmClass; // the class half of WM_CLASS ("Mousepad")
    std::optional<QString> wmInstance; // the instance half ("mousepad")
    std::optional<QString> bundleIdentifier; // the application id (DesktopApplications)
    std::optional<QString> localizedName;

    friend bool operator==(const RunningApplication &, const RunningApplication &) = default;
};

} // namespace lirwen
