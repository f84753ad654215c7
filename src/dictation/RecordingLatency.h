#pragma once

#include "backend/BackendPayloads.h"
#include "platform/Clock.h"
#include "platform/Log.h"

#include <optional>

namespace lirwen {

// The timing figures of one processed recording, in seconds, and the log line that breaks
// them down. Start points are monotonic clock readings, so a change of the system time
// cannot make a figure negative or huge.
struct RecordingLatency {
    double networkDuration = 0.0;
    double appTotalDuration = 0.0;
    double serverTotalDuration = 0.0;
    double networkOverhead = 0.0; // the network time the server does not account for; never below 0
    std::optional<double> finishClientNetworkOverhead; // when the server timed its stop to processed text

    // Reads the clock twice: for the network duration first, then for the app total.
    static RecordingLatency measure(
        const TranscriptionResult &result, Duration processingStart, Duration requestStart, const Clock &clock);
    // The server's own total, else its transcription plus its processing time.
    static double serverTotal(const TranscriptionResult &result);

    struct LineInputs {
        RecordingMode mode = RecordingMode::Dictation;
        bool isEmailApp = false;
        double recordingDuration = 0.0;
        std::optional<QString> precedingText; // as sent
        bool realtimePath = false; // a live session was taken at the stop
    };
    // The metadata of "Recording processed (latency breakdown)"; lengths in characters.
    LogMetadata breakdown(const TranscriptionResult &result, const LineInputs &inputs) const;
};

} // namespace lirwen
