#pragma once

#include "platform/RunningApplication.h"

#include <QList>
#include <optional>

namespace lirwen {

// The desktop's applications: which one is frontmost, which are running, and window titles.
// Every answer is read afresh; a window that went away gives an absent answer.
class Workspace {
public:
    virtual ~Workspace() = default;

    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    // In the window manager's order (oldest window first).
    virtual QList<RunningApplication> runningApplications() = 0;
    virtual std::optional<QString> windowTitle(quint32 windowId) = 0;
};

} // namespace lirwen
