#include "audio/LevelEmitThrottle.h"

namespace lirwen {

LevelEmitThrottle::LevelEmitThrottle(const Clock &clock)
    : m_clock(clock)
{
}

bool LevelEmitThrottle::shouldEmit()
{
    const Duration now = m_clock.monotonicNow();
    QMutexLocker lock(&m_lock);
    if (m_lastEmit && now - *m_lastEmit < interval)
        return false;
    m_lastEmit = now;
    return true;
}

} // namespace lirwen
