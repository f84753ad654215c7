#pragma once

namespace lirwen {

// Where the current recording stands against the time limit.
struct RecordingLimitState {
    enum class Case { Normal, ApproachingLimit, StoppedAtLimit };

    Case state = Case::Normal;
    int secondsRemaining = 0; // the seconds the panel shows while approaching the limit

    static RecordingLimitState normal() { return {}; }
    static RecordingLimitState approachingLimit(int seconds) { return { Case::ApproachingLimit, seconds }; }
    static RecordingLimitState stoppedAtLimit() { return { Case::StoppedAtLimit, 0 }; }

    friend bool operator==(const RecordingLimitState &a, const RecordingLimitState &b)
    {
        return a.state == b.state && (a.state != Case::ApproachingLimit || a.secondsRemaining == b.secondsRemaining);
    }
};

} // namespace lirwen
