#include "backend/RealtimeRecordingTranscriptionError.h"

namespace lirwen {

namespace {

QString messageOf(RealtimeRecordingTranscriptionError::Kind kind, QString serverMessage)
{
    using Kind = RealtimeRecordingTranscriptionError::Kind;
    switch (kind) {
    case Kind::ServerError:
        return serverMessage;
    case Kind::NotConnected:
        return QStringLiteral("Realtime transcription is not connected");
    case Kind::ConnectionLost:
        return QStringLiteral("Realtime connection lost");
    case Kind::InvalidResponse:
        return QStringLiteral("Invalid realtime transcription response");
    case Kind::MissedAudio:
        return QStringLiteral("Realtime transcription missed the start of the recording");
    }
    return {};
}

} // namespace

RealtimeRecordingTranscriptionError::RealtimeRecordingTranscriptionError(Kind kind, QString serverMessage)
    : ComponentError(QStringLiteral("lirwen.RealtimeRecordingTranscriptionError"), static_cast<int>(kind),
        messageOf(kind, std::move(serverMessage)))
{
}

} // namespace lirwen
