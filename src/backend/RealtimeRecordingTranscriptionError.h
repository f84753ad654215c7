#pragma once

#include "platform/ComponentError.h"

#include <QString>

namespace lirwen {

// The realtime session's own failures; message() is the text the user may see.
class RealtimeRecordingTranscriptionError : public ComponentError {
public:
    enum class Kind {
        ServerError, // the server's "error" text
        NotConnected,
        ConnectionLost, // the server stayed silent too long
        InvalidResponse,
        MissedAudio, // audio before "ready" overflowed the buffer: the text would miss it
    };

    explicit RealtimeRecordingTranscriptionError(Kind kind, QString serverMessage = {});

    Kind kind() const { return static_cast<Kind>(code()); }
};

} // namespace lirwen
