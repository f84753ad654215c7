#pragma once

#include "backend/RecordingMode.h"
#include "backend/RetroactiveEditPayload.h"

#include <QString>
#include <optional>

namespace lirwen {

// What one processed recording yields. Durations in seconds.
struct RecordingSessionResult {
    QString transcript; // verbatim, from the backend
    QString processedTranscript; // the text to insert, after the local formatting steps
    std::optional<qint64> deleteBefore; // as the backend sent it: the insertion plan bounds it
    std::optional<RetroactiveEditPayload> retroactiveEdit;
    std::optional<QString> sentPrecedingContext;
    RecordingMode mode = RecordingMode::Dictation;
    std::optional<QString> sourceAppBundleId;
    std::optional<QString> sourceURL;
    std::optional<QString> sourceWindowTitle;
    QString audioFilePath;
    double recordingDuration = 0.0; // 0 when unknown, as on a retry
    double appTotalDuration = 0.0;
    double networkDuration = 0.0;
    double serverTotalDuration = 0.0; // the backend's, else its transcription plus processing time
    double transcriptionDuration = 0.0;
    std::optional<double> stopToRawTranscriptDuration; // realtime path only
    std::optional<double> stopToProcessedTranscriptDuration; // realtime path only
    double processingDuration = 0.0;
    std::optional<double> llmProviderTotalTime;
    std::optional<double> llmProviderNetworkOverhead;

    friend bool operator==(const RecordingSessionResult &, const RecordingSessionResult &) = default;
};

} // namespace lirwen
