#include "shortcuts/EscapeKeyMonitor.h"

#include "shortcuts/ShortcutEventMonitor.h"

namespace lirwen {

EscapeKeyMonitor::EscapeKeyMonitor(ShortcutEventMonitor &monitor, std::function<void()> onEscape)
    : m_monitor(monitor)
    , m_onEscape(std::make_shared<std::function<void()>>(std::move(onEscape)))
{
}

EscapeKeyMonitor::~EscapeKeyMonitor()
{
    stop();
}

void EscapeKeyMonitor::start()
{
    if (m_interceptorID)
        return;
    m_interceptorID = m_monitor.addEscapeInterceptor([weak = std::weak_ptr(m_onEscape)] {
        if (const auto onEscape = weak.lock(); onEscape && *onEscape)
            (*onEscape)();
    });
}

void EscapeKeyMonitor::stop()
{
    if (!m_interceptorID)
        return;
    m_monitor.removeEscapeInterceptor(*m_interceptorID);
    m_interceptorID.reset();
}

} // namespace lirwen
