#pragma once

#include "platform/ComponentError.h"

#include <QString>
#include <optional>

namespace lirwen {

// The errors of turning captured samples into the recording's 48 kHz mono format.
class AudioSampleConverterError : public ComponentError {
public:
    enum class Kind { UnsupportedFormat, ConversionFailed, FailedToCreateConverter, FailedToCreateBuffer };

    static AudioSampleConverterError unsupportedFormat(double sampleRate, quint32 channelCount);
    // `underlying` is the resampler's own description, when it gave one.
    static AudioSampleConverterError conversionFailed(const std::optional<QString> &underlying);
    static AudioSampleConverterError failedToCreateConverter();
    static AudioSampleConverterError failedToCreateBuffer();

    Kind kind() const { return static_cast<Kind>(code()); }

private:
    AudioSampleConverterError(Kind kind, QString message);
};

} // namespace lirwen
