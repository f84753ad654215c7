#pragma once

#include "platform/Clock.h"
#include "platform/KeyEventPoster.h"

#include <QList>
#include <functional>

namespace lirwen::test {

// Records every posted stroke with the clock's continuous time and the window that had the
// focus then (as the test set it).
class FakeKeyEventPoster final : public KeyEventPoster {
public:
    struct Event {
        enum class Kind { Chord, Key, Text };
        Kind kind = Kind::Key;
        Key key = Key::V; // Chord and Key
        QString text; // Text
        Duration at { 0 };
        QString focusedWindow;

        friend bool operator==(const Event &, const Event &) = default;
    };

    explicit FakeKeyEventPoster(const Clock &clock)
        : m_clock(clock)
    {
    }

    bool postChord(Key key) override { return record({ Event::Kind::Chord, key, {} }); }
    bool postKey(Key key) override { return record({ Event::Kind::Key, key, {} }); }
    bool typeText(const QString &text) override { return record({ Event::Kind::Text, Key::V, text }); }

    std::optional<qint64> focusedWindowProcess() const override { return m_focusedProcess; }
    PasteChord focusedPasteChord() const override { return m_pasteChord; }
    void setPasteChord(PasteChord chord) { m_pasteChord = chord; }
    bool focusedWindowWaitsForClipboardTargets() const override { return m_waitsForTargets; }
    void setWaitsForClipboardTargets(bool waits) { m_waitsForTargets = waits; }

    void setFocusedWindow(const QString &window) { m_focusedWindow = window; }
    void setFocusedWindowProcess(std::optional<qint64> process) { m_focusedProcess = process; }
    // Like a poster without a display: nothing is recorded and every call answers false.
    void setAvailable(bool available) { m_available = available; }
    // Called after each recorded stroke, as the focused program would react to it (a paste
    // target reading the clipboard after the paste chord).
    void setOnPosted(std::function<void(const Event &)> onPosted) { m_onPosted = std::move(onPosted); }
    const QList<Event> &events() const { return m_events; }
    void clear() { m_events.clear(); }

private:
    bool record(Event event)
    {
        if (!m_available)
            return false;
        event.at = m_clock.continuousNow();
        event.focusedWindow = m_focusedWindow;
        m_events << event;
        if (m_onPosted)
            m_onPosted(event);
        return true;
    }

    const Clock &m_clock;
    QString m_focusedWindow;
    std::optional<qint64> m_focusedProcess;
    PasteChord m_pasteChord = PasteChord::ControlV;
    bool m_waitsForTargets = false;
    bool m_available = true;
    QList<Event> m_events;
    std::function<void(const Event &)> m_onPosted;
};

} // namespace lirwen::test
