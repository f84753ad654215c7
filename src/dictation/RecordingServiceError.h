#pragma once

#include "dictation/NoAudioCapturedDiagnostics.h"
#include "platform/ComponentError.h"

#include <optional>

namespace lirwen {

// Every failure of a dictation as the recording panel shows it; message() is that text.
class RecordingServiceError : public ComponentError {
public:
    static inline const QString errorDomain = QStringLiteral("lirwen.RecordingServiceError");

    // The code is the case's position, from 0: the crash-report filter knows recordingTooShort as 1.
    enum class Kind {
        NoAudioCaptured,
        RecordingTooShort,
        ProcessingFailed,
        RecordingFailed,
        NoAudioFile,
        NoSpeechDetected,
        ServerUnavailable,
    };

    static RecordingServiceError noAudioCaptured(std::optional<NoAudioCapturedDiagnostics> diagnostics = std::nullopt);
    static RecordingServiceError recordingTooShort(double seconds);
    static RecordingServiceError processingFailed(QString message);
    static RecordingServiceError recordingFailed();
    static RecordingServiceError noAudioFile();
    static RecordingServiceError noSpeechDetected();
    static RecordingServiceError serverUnavailable();

    Kind kind() const { return static_cast<Kind>(code()); }
    // The case's name, as crash reports label it ("recordingTooShort").
    QString caseName() const;
    const std::optional<NoAudioCapturedDiagnostics> &diagnostics() const { return m_diagnostics; }
    double recordingSeconds() const { return m_seconds; } // of recordingTooShort

private:
    RecordingServiceError(Kind kind, QString message);

    std::optional<NoAudioCapturedDiagnostics> m_diagnostics;
    double m_seconds = 0.0;
};

} // namespace lirwen
