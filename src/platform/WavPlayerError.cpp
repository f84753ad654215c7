#include "platform/WavPlayerError.h"

namespace lirwen {

WavPlayerError::WavPlayerError(Kind kind, QString message)
    : ComponentError(QStringLiteral("lirwen.WavPlayerError"), static_cast<int>(kind), std::move(message))
{
}

WavPlayerError WavPlayerError::unsupportedData(const QString &reason)
{
    return { Kind::UnsupportedData, QStringLiteral("The audio data cannot be played: %1.").arg(reason) };
}

WavPlayerError WavPlayerError::noOutputDevice()
{
    return { Kind::NoOutputDevice, QStringLiteral("No audio output device is available.") };
}

} // namespace lirwen
