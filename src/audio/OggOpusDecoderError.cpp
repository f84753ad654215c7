#include "audio/OggOpusDecoderError.h"

#include "audio/AudioSampleWriterError.h"

namespace lirwen {

OggOpusDecoderError::OggOpusDecoderError(Kind kind, QString message)
    : ComponentError(QStringLiteral("lirwen.OggOpusDecoderError"), static_cast<int>(kind), std::move(message))
{
}

OggOpusDecoderError OggOpusDecoderError::failedToReadFile(const QString &underlyingDescription)
{
    return { Kind::FailedToReadFile, QStringLiteral("Failed to read Opus file: ") + underlyingDescription };
}

OggOpusDecoderError OggOpusDecoderError::failedToCreateDecoder(int code)
{
    return { Kind::FailedToCreateDecoder,
        QStringLiteral("Failed to create Opus decoder: %1.").arg(AudioSampleWriterError::opusErrorDescription(code)) };
}

OggOpusDecoderError OggOpusDecoderError::failedToDecodePacket(int code)
{
    return { Kind::FailedToDecodePacket,
        QStringLiteral("Failed to decode Opus packet: %1.").arg(AudioSampleWriterError::opusErrorDescription(code)) };
}

OggOpusDecoderError OggOpusDecoderError::failedToInitializeOgg()
{
    return { Kind::FailedToInitializeOgg, QStringLiteral("Failed to initialize Ogg stream.") };
}

OggOpusDecoderError OggOpusDecoderError::missingOpusHead()
{
    return { Kind::MissingOpusHead, QStringLiteral("The Opus file is missing an OpusHead packet.") };
}

OggOpusDecoderError OggOpusDecoderError::invalidOpusHead()
{
    return { Kind::InvalidOpusHead, QStringLiteral("The Opus file has an invalid OpusHead packet.") };
}

OggOpusDecoderError OggOpusDecoderError::emptyAudio()
{
    return { Kind::EmptyAudio, QStringLiteral("The Opus file did not contain any playable audio.") };
}

OggOpusDecoderError OggOpusDecoderError::unrepresentableAsWAV()
{
    return { Kind::UnrepresentableAsWAV, QStringLiteral("The audio cannot be stored as a WAV file.") };
}

} // namespace lirwen
