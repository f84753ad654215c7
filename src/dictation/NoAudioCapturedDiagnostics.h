#pragma once

#include <QString>
#include <optional>

namespace lirwen {

// What was found in a recording that yielded no audio.
struct NoAudioCapturedDiagnostics {
    std::optional<double> fileDurationSeconds; // when the file opened as audio
    std::optional<qint64> fileSizeBytes;
    std::optional<double> wallclockDurationSeconds; // how long the recording ran by the clock
    bool fileReadable = false;
    QString audioFileName;

    friend bool operator==(const NoAudioCapturedDiagnostics &, const NoAudioCapturedDiagnostics &) = default;
};

} // namespace lirwen
