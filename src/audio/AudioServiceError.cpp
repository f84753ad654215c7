#include "audio/AudioServiceError.h"

namespace lirwen {

AudioServiceError::AudioServiceError(Kind kind, QString message)
    : ComponentError(QStringLiteral("lirwen.AudioServiceError"), static_cast<int>(kind), std::move(message))
{
}

AudioServiceError AudioServiceError::notAuthorized()
{
    return { Kind::NotAuthorized, QStringLiteral("Microphone access is not authorized") };
}

AudioServiceError AudioServiceError::recordingFailed()
{
    return { Kind::RecordingFailed, QStringLiteral("Failed to start recording") };
}

AudioServiceError AudioServiceError::noRecording()
{
    return { Kind::NoRecording, QStringLiteral("No active recording") };
}

} // namespace lirwen
