#pragma once

#include "platform/Clock.h"

#include <QObject>
#include <memory>

namespace lirwen {

// Notices that the machine woke from sleep: the continuous clock (which counts suspended
// time) has moved ahead of the monotonic one (which does not) since the last look.
class SystemWakeMonitor final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds checkInterval { 5 };
    // Less than this between the two clocks is scheduling noise, not a sleep.
    static constexpr std::chrono::seconds minimumSleep { 2 };

    explicit SystemWakeMonitor(Clock &clock, QObject *parent = nullptr);

signals:
    void didWake();

private:
    void check();

    Clock &m_clock;
    std::unique_ptr<ClockTimer> m_timer;
    Duration m_lastGap;
};

} // namespace lirwen
