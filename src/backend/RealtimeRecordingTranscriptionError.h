#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace lirwen {

// The realtime session's own failures; what() is the text the user may see.
class RealtimeRecordingTranscriptionError : public std::exception {
public:
    enum class Kind {
        ServerError, // the server's "error" text
        NotConnected,
        ConnectionLost, // the server stayed silent too long
        InvalidResponse,
        MissedAudio, // audio before "ready" overflowed the buffer: the text would miss it
    };

    explicit RealtimeRecordingTranscriptionError(Kind kind, QString serverMessage = {});

    Kind kind() const { return m_kind; }
    QString localizedDescription() const { return QString::fromUtf8(m_what); }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QByteArray m_what;
};

} // namespace lirwen
