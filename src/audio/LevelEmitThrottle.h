#pragma once

#include "platform/Clock.h"

#include <QMutex>
#include <optional>

namespace lirwen {

// Lets at most one meter update through every 0.05 s of the monotonic clock, however small
// the capture slices are; safe to call from any thread.
class LevelEmitThrottle final {
public:
    static constexpr auto interval = std::chrono::milliseconds(50);

    explicit LevelEmitThrottle(const Clock &clock);
    // True at the first call and whenever 0.05 s have passed since the last true.
    bool shouldEmit();

private:
    const Clock &m_clock;
    QMutex m_lock;
    std::optional<Duration> m_lastEmit; // unset: the distant past
};

} // namespace lirwen
