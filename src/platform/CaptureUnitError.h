#pragma once

#include "platform/ComponentError.h"

#include <QString>

namespace lirwen {

// The capture unit's failures. A status is the sound layer's error code (QAudio::Error).
class CaptureUnitError : public ComponentError {
public:
    enum class Kind {
        FailedToStart,
        FailedToResolveDeviceUID,
        FailedToRender,
        UnsupportedDeviceFormat,
        FailedToAllocateBuffer,
        FailedToRestoreDevice,
        AlreadyRecording,
        NotRecording,
    };

    static CaptureUnitError failedToStart(int status);
    static CaptureUnitError failedToResolveDeviceUID(const QString &uid);
    static CaptureUnitError failedToRender(int status);
    static CaptureUnitError unsupportedDeviceFormat();
    static CaptureUnitError failedToAllocateBuffer();
    static CaptureUnitError failedToRestoreDevice();
    static CaptureUnitError alreadyRecording();
    static CaptureUnitError notRecording();

    Kind kind() const { return static_cast<Kind>(code()); }

private:
    CaptureUnitError(Kind kind, QString message);
};

} // namespace lirwen
