#include "platform/PostedKeyLedger.h"

#include <algorithm>

namespace lirwen {

PostedKeyLedger::PostedKeyLedger(const Clock &clock)
    : m_clock(clock)
{
}

void PostedKeyLedger::recordPosted(int keycode, bool press)
{
    QMutexLocker lock(&m_mutex);
    dropExpired();
    m_entries.push_back({ keycode, press, m_clock.continuousNow() });
}

bool PostedKeyLedger::takeMatching(int keycode, bool press)
{
    QMutexLocker lock(&m_mutex);
    dropExpired();
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
        [&](const Entry &entry) { return entry.keycode == keycode && entry.press == press; });
    if (it == m_entries.end())
        return false;
    m_entries.erase(m_entries.begin(), it + 1);
    return true;
}

int PostedKeyLedger::pendingCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_entries.size());
}

void PostedKeyLedger::dropExpired()
{
    const Duration now = m_clock.continuousNow();
    while (!m_entries.empty() && now - m_entries.front().postedAt > entryLifetime)
        m_entries.pop_front();
}

} // namespace lirwen
