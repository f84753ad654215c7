#pragma once

#include "platform/Clock.h"
#include "shortcuts/ShortcutBindings.h"
#include "shortcuts/ShortcutIntent.h"
#include "shortcuts/ShortcutKeyEvent.h"
#include "shortcuts/ShortcutRuntimeContext.h"

#include <QList>
#include <map>
#include <set>

namespace lirwen {

// Turns key-state events and the time into intents: hold to talk, a double tap for
// hands-free, an overlapping assistant chord, and single-press or double-tap bindings for
// open chat, quick fix and the last quick fix. A plain value with no clock of its own: the
// caller passes the time (one clock's reading, the same clock for every call) and arms a
// timer at pendingStopDeadline() that calls advance().
class ShortcutIntentEngine {
public:
    struct Session {
        enum class Kind {
            DictationHold,
            DictationPendingStop,
            DictationHandsFree,
            AssistantHold,
            AssistantPendingStop,
            AssistantHandsFree,
            Idle,
        };
        Kind kind = Kind::Idle;
        ShortcutChord chord; // all but Idle
        Duration deadline { 0 }; // the pending stops

        friend bool operator==(const Session &, const Session &) = default;
    };

    struct DoubleTapState {
        std::map<ShortcutChord, Duration> lastReleaseDates; // the last clean release
        std::set<ShortcutChord> combinedChords; // seen with other keys since their last press

        friend bool operator==(const DoubleTapState &, const DoubleTapState &) = default;
    };

    static constexpr Duration defaultDoubleTapThreshold = std::chrono::milliseconds(200);

    explicit ShortcutIntentEngine(ShortcutBindings bindings, Duration doubleTapThreshold = defaultDoubleTapThreshold);

    // One step; the intents in the order in which they are to be carried out (at most two).
    QList<ShortcutIntent> handle(const ShortcutKeyEvent &event, Duration now, const ShortcutRuntimeContext &context);
    // The time step alone: ends a pending stop whose deadline has come.
    QList<ShortcutIntent> advance(Duration now);
    std::optional<Duration> pendingStopDeadline() const;
    // Back to idle with an empty double-tap memory; the bindings and the threshold stay.
    void reset();

    const ShortcutBindings &bindings() const { return m_bindings; }
    Duration doubleTapThreshold() const { return m_threshold; }
    const Session &session() const { return m_session; }
    const DoubleTapState &doubleTapState() const { return m_doubleTap; }

private:
    std::optional<ShortcutIntent> assistantRule(
        const ShortcutKeyEvent &event, Duration now, const ShortcutRuntimeContext &context);
    std::optional<ShortcutIntent> dictationRule(const ShortcutKeyEvent &event, Duration now);
    std::optional<ShortcutIntent> handsFreeDictationRule(
        const ShortcutKeyEvent &event, const ShortcutRuntimeContext &context);
    bool matchesActivation(const ShortcutActivationBinding &binding, const ShortcutKeyEvent &event, Duration now);
    void setSession(Session::Kind kind, ShortcutChord chord = {}, Duration deadline = Duration(0));

    ShortcutBindings m_bindings;
    Duration m_threshold;
    Session m_session;
    DoubleTapState m_doubleTap;
};

} // namespace lirwen
