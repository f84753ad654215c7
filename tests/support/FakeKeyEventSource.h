#pragma once

#include "platform/KeyEventSource.h"

#include <QHash>
#include <map>
#include <optional>

namespace lirwen::test {

// A key source driven by the test: press() and release() deliver records at once and the
// answers are kept per record. Modifier masks are those of an X server's default US map
// (Shift 1, Lock 2, Control 4, Alt 8, Num Lock 16, Super 64).
class FakeKeyEventSource final : public KeyEventSource {
    Q_OBJECT
public:
    using KeyEventSource::KeyEventSource;

    bool start() override;
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    void setGrabs(const KeyGrabSet &grabs) override
    {
        if (grabs == m_grabs)
            return;
        m_grabs = grabs;
        ++m_grabsRequested;
    }
    quint64 grabsRequested() const override { return m_grabsRequested; }
    void answer(quint64 recordId, bool swallow) override { m_answers[recordId] = swallow; }
    unsigned modifierMask(int keycode) const override;

    // Delivers a record of an X keycode; returns the monitor's answer (none if it gave none).
    std::optional<bool> press(int keycode, bool synthetic = false);
    std::optional<bool> release(int keycode, bool synthetic = false);
    // A press the server made before it took the latest change of the grabs, delivered now.
    std::optional<bool> pressFromBeforeTheGrabs(int keycode);
    // A press and a release; the answer of the press.
    std::optional<bool> tap(int keycode);
    void timeOut() { emit answerTimedOut(); }
    void changeModifierMask(int keycode, unsigned mask);

    void setAvailable(bool available) { m_available = available; }
    int startCount() const { return m_starts; }
    const KeyGrabSet &grabs() const { return m_grabs; }
    std::optional<bool> answerFor(quint64 id) const;
    quint64 lastRecordId() const { return m_nextId; }

private:
    std::optional<bool> deliver(int keycode, bool press, bool synthetic, quint64 grabsTaken);

    bool m_available = true;
    bool m_running = false;
    int m_starts = 0;
    KeyGrabSet m_grabs;
    std::map<quint64, bool> m_answers;
    quint64 m_nextId = 0;
    quint64 m_grabsRequested = 0;
    quint32 m_time = 1000;
    QHash<int, unsigned> m_maskOverrides;
};

} // namespace lirwen::test
