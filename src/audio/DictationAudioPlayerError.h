#pragma once

#include "platform/ComponentError.h"

namespace lirwen {

// Playback was asked for before any WAV data existed.
class DictationAudioPlayerError : public ComponentError {
public:
    enum class Kind {
        MissingPreparedAudio,
    };

    static DictationAudioPlayerError missingPreparedAudio();

    Kind kind() const { return static_cast<Kind>(code()); }

private:
    DictationAudioPlayerError(Kind kind, QString message);
};

} // namespace lirwen
