#include "audio/AudioSampleWriterError.h"

#include "audio/DecimalText.h"

#include <opus.h>

namespace lirwen {

AudioSampleWriterError::AudioSampleWriterError(Kind kind, QString message)
    : ComponentError(QStringLiteral("lirwen.AudioSampleWriterError"), static_cast<int>(kind), std::move(message))
{
}

AudioSampleWriterError AudioSampleWriterError::invalidOpusFormat(double sampleRate, quint32 channelCount)
{
    return { Kind::InvalidOpusFormat,
        QStringLiteral("Opus output requires 48 kHz mono PCM, got %1 Hz with %2 channels.")
            .arg(DecimalText::of(sampleRate))
            .arg(channelCount) };
}

AudioSampleWriterError AudioSampleWriterError::failedToOpenFile(const QString &path)
{
    return { Kind::FailedToOpenFile, QStringLiteral("Failed to open audio output file at %1.").arg(path) };
}

AudioSampleWriterError AudioSampleWriterError::failedToWriteOgg(int status)
{
    return { Kind::FailedToWriteOgg, QStringLiteral("Failed to write Ogg packet: %1.").arg(status) };
}

AudioSampleWriterError AudioSampleWriterError::failedToCloseFile(const QString &underlyingDescription)
{
    return { Kind::FailedToCloseFile, QStringLiteral("Failed to close audio output file: ") + underlyingDescription };
}

AudioSampleWriterError AudioSampleWriterError::failedToCreateOpusEncoder(int code)
{
    return { Kind::FailedToCreateOpusEncoder,
        QStringLiteral("Failed to create Opus encoder: %1.").arg(opusErrorDescription(code)) };
}

AudioSampleWriterError AudioSampleWriterError::failedToEncodeOpus(int code)
{
    return { Kind::FailedToEncodeOpus,
        QStringLiteral("Failed to encode Opus packet: %1.").arg(opusErrorDescription(code)) };
}

AudioSampleWriterError AudioSampleWriterError::writerNotStarted()
{
    return { Kind::WriterNotStarted, QStringLiteral("The audio sample writer has not been started.") };
}

AudioSampleWriterError AudioSampleWriterError::failedToInitializeOgg()
{
    return { Kind::FailedToInitializeOgg, QStringLiteral("Failed to initialize Ogg stream.") };
}

AudioSampleWriterError AudioSampleWriterError::failedToWriteFile(const QString &underlyingDescription)
{
    return { Kind::FailedToWriteFile,
        QStringLiteral("Failed to write audio output file: %1.").arg(underlyingDescription) };
}

QString AudioSampleWriterError::opusErrorDescription(int code)
{
    const char *text = opus_strerror(code);
    if (text == nullptr || *text == '\0')
        return QString::number(code);
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(text)).arg(code);
}

} // namespace lirwen
