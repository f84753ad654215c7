#pragma once

#include "platform/ComponentError.h"

#include <QString>

namespace lirwen {

// The errors of reading a recording back for playback, including the failure to read its file.
class OggOpusDecoderError : public ComponentError {
public:
    enum class Kind {
        FailedToReadFile,
        FailedToCreateDecoder,
        FailedToDecodePacket,
        FailedToInitializeOgg,
        MissingOpusHead,
        InvalidOpusHead,
        EmptyAudio,
        // The samples do not fit the fields of a WAV header.
        UnrepresentableAsWAV,
    };

    static OggOpusDecoderError failedToReadFile(const QString &underlyingDescription);
    static OggOpusDecoderError failedToCreateDecoder(int code);
    static OggOpusDecoderError failedToDecodePacket(int code);
    static OggOpusDecoderError failedToInitializeOgg();
    static OggOpusDecoderError missingOpusHead();
    static OggOpusDecoderError invalidOpusHead();
    static OggOpusDecoderError emptyAudio();
    static OggOpusDecoderError unrepresentableAsWAV();

    Kind kind() const { return static_cast<Kind>(code()); }

private:
    OggOpusDecoderError(Kind kind, QString message);
};

} // namespace lirwen
