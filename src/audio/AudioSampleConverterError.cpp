#include "audio/AudioSampleConverterError.h"

#include "audio/DecimalText.h"

namespace lirwen {

AudioSampleConverterError::AudioSampleConverterError(Kind kind, QString message)
    : ComponentError(QStringLiteral("lirwen.AudioSampleConverter.Error"), static_cast<int>(kind), std::move(message))
{
}

AudioSampleConverterError AudioSampleConverterError::unsupportedFormat(double sampleRate, quint32 channelCount)
{
    return { Kind::UnsupportedFormat,
        QStringLiteral("Input device uses an unsupported audio format (%1 Hz, %2 channels).")
            .arg(DecimalText::of(sampleRate))
            .arg(channelCount) };
}

AudioSampleConverterError AudioSampleConverterError::conversionFailed(const std::optional<QString> &underlying)
{
    return {
        Kind::ConversionFailed,
        QStringLiteral("Audio sample conversion failed: %1.").arg(underlying.value_or(QStringLiteral("unknown error")))
    };
}

AudioSampleConverterError AudioSampleConverterError::failedToCreateConverter()
{
    return { Kind::FailedToCreateConverter, QStringLiteral("Failed to create audio sample converter.") };
}

AudioSampleConverterError AudioSampleConverterError::failedToCreateBuffer()
{
    return { Kind::FailedToCreateBuffer, QStringLiteral("Failed to create audio conversion buffer.") };
}

} // namespace lirwen
