#pragma once

#include "platform/PlatformError.h"

#include <QString>
#include <optional>

namespace lirwen {

// What a recording file holds, found without decoding it: an Ogg Opus file by its page
// headers (readable when its first packet is a valid OpusHead; length from the last granule
// position less the pre-skip), a WAV file by its header. Files cut short count up to their
// last whole page. Never throws.
class AudioFileInspector {
public:
    static inline const QString errorDomain = QStringLiteral("lirwen.AudioFileInspector");
    enum class Failure { NotFound, Unreadable, UnknownFormat };

    struct Inspection {
        std::optional<double> durationSeconds; // present only for a readable file
        std::optional<qint64> sizeBytes;
        bool readable = false;
        std::optional<PlatformError> error; // why it is not readable
    };

    AudioFileInspector() = delete;
    static Inspection inspect(const QString &path);
};

} // namespace lirwen
