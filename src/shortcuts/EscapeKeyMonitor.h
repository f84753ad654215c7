#pragma once

#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace lirwen {

class ShortcutEventMonitor;

// One panel's claim on the Escape key: while started, a plain Escape press goes to the most
// recently started monitor only and no application sees it. Going away stops it. GUI thread.
class EscapeKeyMonitor {
public:
    EscapeKeyMonitor(ShortcutEventMonitor &monitor, std::function<void()> onEscape);
    ~EscapeKeyMonitor();
    EscapeKeyMonitor(const EscapeKeyMonitor &) = delete;
    EscapeKeyMonitor &operator=(const EscapeKeyMonitor &) = delete;

    // Registers unless registered (a repeated start keeps the monitor's place in the stack).
    void start();
    void stop();
    bool isStarted() const { return m_interceptorID.has_value(); }

private:
    ShortcutEventMonitor &m_monitor;
    // The interceptor holds this weakly: once the monitor is gone its entry calls nothing.
    std::shared_ptr<std::function<void()>> m_onEscape;
    std::optional<QUuid> m_interceptorID;
};

} // namespace lirwen
