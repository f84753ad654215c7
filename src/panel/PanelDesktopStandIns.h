#pragma once

#include "panel/RecordingPanelManager.h"

namespace lirwen {

// Where the desktop gives the panel nothing better: a focused window never taken for full
// screen, and no global pointer watch (a card ends by its own time or button, not by a click
// outside).
class NoFullScreenInspector final : public FocusedWindowInspector {
public:
    bool isFocusedWindowFullScreen(const QRect &) const override { return false; }
};

class NoPointerMonitor final : public GlobalPointerMonitor {
public:
    using GlobalPointerMonitor::GlobalPointerMonitor;
    void start() override { m_started = true; }
    void stop() override { m_started = false; }
    bool isStarted() const override { return m_started; }

private:
    bool m_started = false;
};

} // namespace lirwen
