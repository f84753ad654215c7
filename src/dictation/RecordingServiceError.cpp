#include "dictation/RecordingServiceError.h"

namespace lirwen {

RecordingServiceError::RecordingServiceError(Kind kind, QString message)
    : ComponentError(errorDomain, static_cast<int>(kind), std::move(message))
{
}

RecordingServiceError RecordingServiceError::noAudioCaptured(std::optional<NoAudioCapturedDiagnostics> diagnostics)
{
    RecordingServiceError error(Kind::NoAudioCaptured, QStringLiteral("No audio could be captured. Please try again."));
    error.m_diagnostics = std::move(diagnostics);
    return error;
}

RecordingServiceError RecordingServiceError::recordingTooShort(double seconds)
{
    RecordingServiceError error(Kind::RecordingTooShort, QStringLiteral("You need to hold down, not just tap."));
    error.m_seconds = seconds;
    return error;
}

RecordingServiceError RecordingServiceError::processingFailed(QString message)
{
    return { Kind::ProcessingFailed, std::move(message) };
}

RecordingServiceError RecordingServiceError::recordingFailed()
{
    return { Kind::RecordingFailed, QStringLiteral("Failed to record audio") };
}

RecordingServiceError RecordingServiceError::noAudioFile()
{
    return { Kind::NoAudioFile, QStringLiteral("No audio file was produced") };
}

RecordingServiceError RecordingServiceError::noSpeechDetected()
{
    return { Kind::NoSpeechDetected, QStringLiteral("No speech detected.") };
}

RecordingServiceError RecordingServiceError::serverUnavailable()
{
    return { Kind::ServerUnavailable,
        QStringLiteral("Servers are experiencing issues. Please try again in a moment.") };
}

QString RecordingServiceError::caseName() const
{
    switch (kind()) {
    case Kind::NoAudioCaptured:
        return QStringLiteral("noAudioCaptured");
    case Kind::RecordingTooShort:
        return QStringLiteral("recordingTooShort");
    case Kind::ProcessingFailed:
        return QStringLiteral("processingFailed");
    case Kind::RecordingFailed:
        return QStringLiteral("recordingFailed");
    case Kind::NoAudioFile:
        return QStringLiteral("noAudioFile");
    case Kind::NoSpeechDetected:
        return QStringLiteral("noSpeechDetected");
    case Kind::ServerUnavailable:
        return QStringLiteral("serverUnavailable");
    }
    return {};
}

} // namespace lirwen
