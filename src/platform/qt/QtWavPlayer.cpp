#include "platform/qt/QtWavPlayer.h"

#include "platform/WavFile.h"
#include "platform/WavPlayerError.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <cmath>

namespace lirwen {

namespace {

constexpr int endWatchIntervalMs = 10;
// The played time stops short of the duration when the stream drained early: end anyway.
constexpr int maxStalledChecks = 50;

QAudioFormat::SampleFormat sampleFormatOf(const WavFile::Layout &layout)
{
    if (layout.format == 3 && layout.bitsPerSample == 32)
        return QAudioFormat::Float;
    if (layout.format == 1 && layout.bitsPerSample == 8)
        return QAudioFormat::UInt8;
    if (layout.format == 1 && layout.bitsPerSample == 16)
        return QAudioFormat::Int16;
    if (layout.format == 1 && layout.bitsPerSample == 32)
        return QAudioFormat::Int32;
    return QAudioFormat::Unknown;
}

QAudioDevice outputNamed(const QString &name)
{
    if (!name.isEmpty())
        for (const QAudioDevice &output : QMediaDevices::audioOutputs())
            if (QString::fromUtf8(output.id()) == name)
                return output;
    return QMediaDevices::defaultAudioOutput();
}

} // namespace

QtWavPlayer::QtWavPlayer(QByteArray wav, const std::function<QString()> &defaultSinkName, QObject *parent)
    : QObject(parent)
    , m_wav(std::move(wav))
{
    QString reason;
    const auto layout = WavFile::layoutOf(m_wav, &reason);
    if (!layout)
        throw WavPlayerError::unsupportedData(reason);
    const auto sampleFormat = sampleFormatOf(*layout);
    if (sampleFormat == QAudioFormat::Unknown || layout->channelCount > 32)
        throw WavPlayerError::unsupportedData(QStringLiteral("format %1 with %2 bits and %3 channels")
                                                  .arg(layout->format)
                                                  .arg(layout->bitsPerSample)
                                                  .arg(layout->channelCount));
    m_format.setSampleRate(int(std::min<quint32>(layout->sampleRate, 384000)));
    m_format.setChannelCount(layout->channelCount);
    m_format.setSampleFormat(sampleFormat);
    const qint64 bytesPerFrame = m_format.bytesPerFrame();
    m_frameCount = layout->dataLength / bytesPerFrame;
    m_data = QByteArray::fromRawData(m_wav.constData() + layout->dataOffset, qsizetype(m_frameCount * bytesPerFrame));
    m_buffer.setBuffer(&m_data);
    m_buffer.open(QIODevice::ReadOnly);

    const QAudioDevice device = outputNamed(defaultSinkName ? defaultSinkName() : QString());
    if (device.isNull())
        throw WavPlayerError::noOutputDevice();
    m_sink = std::make_unique<QAudioSink>(device, m_format);
    m_endWatch.setInterval(endWatchIntervalMs);
    m_endWatch.setTimerType(Qt::PreciseTimer);
    connect(&m_endWatch, &QTimer::timeout, this, &QtWavPlayer::watchForEnd);
    connect(m_sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState && m_buffer.atEnd() && !m_endWatch.isActive()) {
            startEndWatch();
        } else if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError && m_endWatch.isActive()) {
            finish(); // the sound server went away with the last of the sound
        }
    });
}

QtWavPlayer::~QtWavPlayer()
{
    m_endWatch.stop();
    if (m_sink)
        m_sink->disconnect(this);
}

WavPlayerFactory QtWavPlayer::factory(std::function<QString()> defaultSinkName)
{
    return [defaultSinkName = std::move(defaultSinkName)](const QByteArray &wav) -> std::unique_ptr<WavPlayer> {
        return std::make_unique<QtWavPlayer>(wav, defaultSinkName);
    };
}

bool QtWavPlayer::isRunning() const
{
    const auto state = m_sink->state();
    return state == QAudio::ActiveState || state == QAudio::IdleState;
}

bool QtWavPlayer::play()
{
    if (m_sink->state() == QAudio::SuspendedState) {
        m_sink->resume();
        if (m_buffer.atEnd())
            startEndWatch();
        return m_sink->error() == QAudio::NoError;
    }
    if (isRunning())
        return true;
    if (m_buffer.atEnd())
        seekToFrame(0);
    m_sink->start(&m_buffer);
    if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
        m_sink->stop();
        return false;
    }
    return true;
}

void QtWavPlayer::pause()
{
    m_endWatch.stop(); // a paused sink's time stands still
    if (isRunning()) {
        // Taken before suspending: the played time of a suspended stream is not always kept.
        m_pausedAt = currentTime();
        m_sink->suspend();
    }
}

void QtWavPlayer::stop()
{
    const double position = currentTime();
    m_endWatch.stop();
    m_sink->stop();
    seekToFrame(qint64(std::llround(position * m_format.sampleRate())));
}

double QtWavPlayer::currentTime() const
{
    if (m_sink->state() == QAudio::StoppedState)
        return m_startOffset;
    if (m_sink->state() == QAudio::SuspendedState)
        return m_pausedAt;
    return std::min(duration(), m_startOffset + double(m_sink->processedUSecs()) / 1e6);
}

void QtWavPlayer::setCurrentTime(double seconds)
{
    const bool wasRunning = isRunning();
    m_endWatch.stop();
    m_sink->stop();
    seekToFrame(qint64(std::llround(std::max(0.0, seconds) * m_format.sampleRate())));
    if (wasRunning)
        play();
}

double QtWavPlayer::duration() const
{
    return double(m_frameCount) / m_format.sampleRate();
}

void QtWavPlayer::seekToFrame(qint64 frame)
{
    frame = std::clamp<qint64>(frame, 0, m_frameCount);
    m_buffer.seek(frame * m_format.bytesPerFrame());
    m_startOffset = double(frame) / m_format.sampleRate();
}

void QtWavPlayer::startEndWatch()
{
    m_lastProcessed = -1;
    m_stalledChecks = 0;
    m_endWatch.start();
}

void QtWavPlayer::watchForEnd()
{
    const qint64 processed = m_sink->processedUSecs();
    const double played = m_startOffset + double(processed) / 1e6;
    m_stalledChecks = processed == m_lastProcessed ? m_stalledChecks + 1 : 0;
    m_lastProcessed = processed;
    if (played + 0.0005 >= duration() || m_stalledChecks >= maxStalledChecks || m_sink->state() == QAudio::StoppedState)
        finish();
}

void QtWavPlayer::finish()
{
    m_endWatch.stop();
    m_sink->stop();
    seekToFrame(m_frameCount);
    if (onFinished)
        onFinished();
}

} // namespace lirwen
