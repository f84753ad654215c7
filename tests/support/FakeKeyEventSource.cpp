#include "support/FakeKeyEventSource.h"

namespace lirwen::test {

bool FakeKeyEventSource::start()
{
    if (!m_available)
        return false;
    m_running = true;
    ++m_starts;
    return true;
}

unsigned FakeKeyEventSource::modifierMask(int keycode) const
{
    if (const auto it = m_maskOverrides.constFind(keycode); it != m_maskOverrides.constEnd())
        return *it;
    switch (keycode) {
    case 50: // Shift_L
    case 62: // Shift_R
        return 1;
    case 66: // Caps_Lock
        return 2;
    case 37: // Control_L
    case 105: // Control_R
        return 4;
    case 64: // Alt_L
    case 108: // Alt_R
        return 8;
    case 77: // Num_Lock
        return 16;
    case 133: // Super_L
    case 134: // Super_R
        return 64;
    default:
        return 0;
    }
}

void FakeKeyEventSource::changeModifierMask(int keycode, unsigned mask)
{
    m_maskOverrides.insert(keycode, mask);
    emit modifierMappingChanged();
}

std::optional<bool> FakeKeyEventSource::deliver(int keycode, bool press, bool synthetic, quint64 grabsTaken)
{
    const KeyRecord record { ++m_nextId, keycode, press, synthetic, ++m_time, grabsTaken };
    emit keyRecord(record);
    return answerFor(record.id);
}

std::optional<bool> FakeKeyEventSource::press(int keycode, bool synthetic)
{
    return deliver(keycode, true, synthetic, m_grabsRequested);
}

std::optional<bool> FakeKeyEventSource::release(int keycode, bool synthetic)
{
    return deliver(keycode, false, synthetic, m_grabsRequested);
}

std::optional<bool> FakeKeyEventSource::pressFromBeforeTheGrabs(int keycode)
{
    return deliver(keycode, true, false, m_grabsRequested == 0 ? 0 : m_grabsRequested - 1);
}

std::optional<bool> FakeKeyEventSource::tap(int keycode)
{
    const auto answer = press(keycode);
    release(keycode);
    return answer;
}

std::optional<bool> FakeKeyEventSource::answerFor(quint64 id) const
{
    const auto it = m_answers.find(id);
    return it == m_answers.end() ? std::nullopt : std::optional<bool>(it->second);
}

} // namespace lirwen::test
