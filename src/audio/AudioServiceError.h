#pragma once

#include "platform/ComponentError.h"

namespace lirwen {

class AudioServiceError : public ComponentError {
public:
    enum class Kind { NotAuthorized, RecordingFailed, NoRecording };

    static AudioServiceError notAuthorized();
    static AudioServiceError recordingFailed();
    static AudioServiceError noRecording();
    Kind kind() const { return static_cast<Kind>(code()); }

private:
    AudioServiceError(Kind kind, QString message);
};

} // namespace lirwen
