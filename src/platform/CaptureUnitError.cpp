#include "platform/CaptureUnitError.h"

namespace lirwen {

CaptureUnitError::CaptureUnitError(Kind kind, QString message)
    : ComponentError(QStringLiteral("lirwen.CoreAudioRecorderError"), static_cast<int>(kind), std::move(message))
{
}

CaptureUnitError CaptureUnitError::failedToStart(int status)
{
    return { Kind::FailedToStart, QStringLiteral("Failed to start AudioUnit: %1.").arg(status) };
}

CaptureUnitError CaptureUnitError::failedToResolveDeviceUID(const QString &uid)
{
    return { Kind::FailedToResolveDeviceUID, QStringLiteral("Failed to resolve input device UID %1.").arg(uid) };
}

CaptureUnitError CaptureUnitError::failedToRender(int status)
{
    return { Kind::FailedToRender, QStringLiteral("Failed to render input audio: %1.").arg(status) };
}

CaptureUnitError CaptureUnitError::unsupportedDeviceFormat()
{
    return { Kind::UnsupportedDeviceFormat, QStringLiteral("Input device uses an unsupported audio format.") };
}

CaptureUnitError CaptureUnitError::failedToAllocateBuffer()
{
    return { Kind::FailedToAllocateBuffer, QStringLiteral("Failed to allocate render buffer.") };
}

CaptureUnitError CaptureUnitError::failedToRestoreDevice()
{
    return { Kind::FailedToRestoreDevice,
        QStringLiteral("Failed to restore the previous input device after switch failure.") };
}

CaptureUnitError CaptureUnitError::alreadyRecording()
{
    return { Kind::AlreadyRecording, QStringLiteral("Recording is already running.") };
}

CaptureUnitError CaptureUnitError::notRecording()
{
    return { Kind::NotRecording, QStringLiteral("Recording is not running.") };
}

} // namespace lirwen
