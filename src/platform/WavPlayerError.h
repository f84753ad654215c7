#pragma once

#include "platform/ComponentError.h"

namespace lirwen {

// Why a WAV file in memory cannot be played.
class WavPlayerError : public ComponentError {
public:
    enum class Kind {
        UnsupportedData,
        NoOutputDevice,
    };

    static WavPlayerError unsupportedData(const QString &reason);
    static WavPlayerError noOutputDevice();

    Kind kind() const { return static_cast<Kind>(code()); }

private:
    WavPlayerError(Kind kind, QString message);
};

} // namespace lirwen
