#include "backend/RealtimeRecordingTranscriptionError.h"

namespace lirwen {

RealtimeRecordingTranscriptionError::RealtimeRecordingTranscriptionError(Kind kind, QString serverMessage)
    : m_kind(kind)
{
    switch (kind) {
    case Kind::ServerError:
        m_what = serverMessage.toUtf8();
        break;
    case Kind::NotConnected:
        m_what = "Realtime transcription is not connected";
        break;
    case Kind::ConnectionLost:
        m_what = "Realtime connection lost";
        break;
    case Kind::InvalidResponse:
        m_what = "Invalid realtime transcription response";
        break;
    case Kind::MissedAudio:
        m_what = "Realtime transcription missed the start of the recording";
        break;
    }
}

} // namespace lirwen
