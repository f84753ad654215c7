#include "platform/SystemWakeMonitor.h"

namespace lirwen {

SystemWakeMonitor::SystemWakeMonitor(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_timer(clock.makeTimer(this))
    , m_lastGap(clock.continuousNow() - clock.monotonicNow())
{
    connect(m_timer.get(), &ClockTimer::timeout, this, &SystemWakeMonitor::check);
    m_timer->start(checkInterval, true);
}

void SystemWakeMonitor::check()
{
    const Duration gap = m_clock.continuousNow() - m_clock.monotonicNow();
    const Duration slept = gap - m_lastGap;
    m_lastGap = gap;
    if (slept >= minimumSleep)
        emit didWake();
}

} // namespace lirwen
