#pragma once

#include "platform/WavPlayer.h"

#include <QAudioFormat>
#include <QBuffer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class QAudioSink;

namespace lirwen {

// Plays a WAV file from memory through Qt Multimedia: a QAudioSink pulling the data chunk
// from a QBuffer, in the file's own format, on the output named by `defaultSinkName` (the
// sound server's default sink; Qt 6.4 keeps the default of the program's start) or, when no
// output has that name, Qt's default output. Throws WavPlayerError when the bytes are not a
// WAV form Qt plays (8-, 16-, 32-bit integer or 32-bit float PCM) or no output exists.
class QtWavPlayer final : public QObject, public WavPlayer {
    Q_OBJECT
public:
    QtWavPlayer(QByteArray wav, const std::function<QString()> &defaultSinkName, QObject *parent = nullptr);
    ~QtWavPlayer() override;

    bool play() override;
    void pause() override;
    void stop() override;
    double currentTime() const override;
    void setCurrentTime(double seconds) override;
    double duration() const override;

    static WavPlayerFactory factory(std::function<QString()> defaultSinkName);

private:
    bool isRunning() const;
    void seekToFrame(qint64 frame);
    void startEndWatch();
    void watchForEnd();
    void finish();

    QByteArray m_wav;
    QByteArray m_data; // the data chunk, sharing m_wav's bytes
    QBuffer m_buffer;
    QAudioFormat m_format;
    qint64 m_frameCount = 0;
    double m_startOffset = 0.0; // seconds where the sink was last started
    double m_pausedAt = 0.0;
    std::unique_ptr<QAudioSink> m_sink;
    // The sink goes idle once the buffer is handed over, about 0.1 s before the sound ends:
    // the end is when the played time reaches the duration.
    QTimer m_endWatch;
    qint64 m_lastProcessed = -1;
    int m_stalledChecks = 0;
};

} // namespace lirwen
