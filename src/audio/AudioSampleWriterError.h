#pragma once

#include "platform/ComponentError.h"

#include <QString>

namespace lirwen {

// The errors of the Ogg Opus writing path: the sample writer and the page writer.
class AudioSampleWriterError : public ComponentError {
public:
    enum class Kind {
        InvalidOpusFormat,
        FailedToOpenFile,
        FailedToWriteOgg,
        FailedToCloseFile,
        FailedToCreateOpusEncoder,
        FailedToEncodeOpus,
        WriterNotStarted,
        FailedToInitializeOgg,
        // Page bytes could not be written to the file (disk full, I/O error).
        FailedToWriteFile,
    };

    static AudioSampleWriterError invalidOpusFormat(double sampleRate, quint32 channelCount);
    static AudioSampleWriterError failedToOpenFile(const QString &path);
    static AudioSampleWriterError failedToWriteOgg(int status);
    static AudioSampleWriterError failedToCloseFile(const QString &underlyingDescription);
    static AudioSampleWriterError failedToCreateOpusEncoder(int code);
    static AudioSampleWriterError failedToEncodeOpus(int code);
    static AudioSampleWriterError writerNotStarted();
    static AudioSampleWriterError failedToInitializeOgg();
    static AudioSampleWriterError failedToWriteFile(const QString &underlyingDescription);

    Kind kind() const { return static_cast<Kind>(code()); }

    // libopus's text for a status code followed by " (code)", or the bare code.
    static QString opusErrorDescription(int code);

private:
    AudioSampleWriterError(Kind kind, QString message);
};

} // namespace lirwen
