#include "audio/DictationAudioPlayerError.h"

namespace lirwen {

DictationAudioPlayerError::DictationAudioPlayerError(Kind kind, QString message)
    : ComponentError(QStringLiteral("lirwen.DictationAudioPlayerError"), static_cast<int>(kind), std::move(message))
{
}

DictationAudioPlayerError DictationAudioPlayerError::missingPreparedAudio()
{
    return { Kind::MissingPreparedAudio, QStringLiteral("The recording has not been prepared for playback.") };
}

} // namespace lirwen
