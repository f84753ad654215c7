#pragma once

#include "platform/PlatformError.h"

#include <QString>
#include <exception>
#include <optional>

namespace lirwen {

// The errors of turning captured samples into the recording's 48 kHz mono format.
class AudioSampleConverterError : public std::exception {
public:
    enum class Kind { UnsupportedFormat, ConversionFailed, FailedToCreateConverter, FailedToCreateBuffer };

    static AudioSampleConverterError unsupportedFormat(double sampleRate, quint32 channelCount);
    // `underlying` is the resampler's own description, when it gave one.
    static AudioSampleConverterError conversionFailed(const std::optional<QString> &underlying);
    static AudioSampleConverterError failedToCreateConverter();
    static AudioSampleConverterError failedToCreateBuffer();

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    PlatformError platformError() const;

private:
    AudioSampleConverterError(Kind kind, QString message);

    Kind m_kind;
    QString m_message;
    QByteArray m_utf8;
};

} // namespace lirwen
