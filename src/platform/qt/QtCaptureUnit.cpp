#include "platform/qt/QtCaptureUnit.h"

#include "platform/CaptureUnitError.h"
#include "platform/Log.h"
#include "platform/SynchronousCall.h"

#include <QAudioSource>
#include <QMediaDevices>
#include <cstring>

namespace lirwen {

namespace {
const QString &logCategory = LogCategory::captureUnit;
}

struct QtCaptureUnit::Session {
    std::unique_ptr<QAudioSource> source;
    QIODevice *io = nullptr;
    quint32 channelCount = 0;
    double sampleRate = 0.0;
    QByteArray partialFrame; // bytes of a frame split across two reads
};

QtCaptureUnit::QtCaptureUnit()
    : m_queue(QStringLiteral("CoreAudioRecorder"))
{
}

QtCaptureUnit::~QtCaptureUnit()
{
    stop();
}

bool QtCaptureUnit::isRecording() const
{
    QMutexLocker lock(&m_stateLock);
    return m_isRecording;
}

std::unique_ptr<QtCaptureUnit::Session> QtCaptureUnit::open(const AudioInputDevice &device)
{
    std::optional<QAudioDevice> match;
    for (const QAudioDevice &input : QMediaDevices::audioInputs())
        if (QString::fromUtf8(input.id()) == device.uid)
            match = input;
    if (!match)
        throw CaptureUnitError::failedToResolveDeviceUID(device.uid);

    const QAudioFormat preferred = match->preferredFormat();
    if (preferred.sampleRate() <= 0 || preferred.channelCount() <= 0)
        throw CaptureUnitError::unsupportedDeviceFormat();
    QAudioFormat format;
    format.setSampleRate(preferred.sampleRate());
    format.setChannelCount(std::min(preferred.channelCount(), 2));
    format.setSampleFormat(QAudioFormat::Float);

    auto session = std::make_unique<Session>();
    session->source = std::make_unique<QAudioSource>(*match, format);
    session->channelCount = static_cast<quint32>(format.channelCount());
    session->sampleRate = format.sampleRate();
    session->io = session->source->start();
    if (session->io == nullptr || session->source->error() != QAudio::NoError)
        throw CaptureUnitError::failedToStart(static_cast<int>(session->source->error()));

    Session *raw = session.get();
    QObject::connect(session->io, &QIODevice::readyRead, session->io, [this, raw] { deliver(*raw); });
    QObject::connect(
        session->source.get(), &QAudioSource::stateChanged, session->source.get(), [this, raw](QAudio::State state) {
            // The device went away or the server dropped the stream mid-capture.
            if (state == QAudio::StoppedState && raw->source->error() != QAudio::NoError && onError)
                onError(CaptureUnitError::failedToRender(static_cast<int>(raw->source->error())));
        });
    Log::notice("configureUnit(_:deviceID:)",
        QStringLiteral("Configured input device %1, renderFormat=%2Hz/%3ch, deviceChannels=%4")
            .arg(device.uid)
            .arg(format.sampleRate())
            .arg(format.channelCount())
            .arg(preferred.channelCount()),
        logCategory);
    return session;
}

void QtCaptureUnit::deliver(Session &session)
{
    QByteArray bytes = session.partialFrame + session.io->readAll();
    const qsizetype frameBytes = static_cast<qsizetype>(session.channelCount * sizeof(float));
    const qsizetype whole = bytes.size() / frameBytes * frameBytes;
    session.partialFrame = bytes.mid(whole);
    for (qsizetype offset = 0; offset < whole;) {
        const qsizetype frames = std::min<qsizetype>((whole - offset) / frameBytes, maxRenderFrames);
        SampleBuffer buffer;
        buffer.samples.resize(static_cast<size_t>(frames) * session.channelCount);
        std::memcpy(buffer.samples.data(), bytes.constData() + offset, static_cast<size_t>(frames * frameBytes));
        buffer.frameCount = static_cast<quint32>(frames);
        buffer.channelCount = session.channelCount;
        buffer.sampleRate = session.sampleRate;
        offset += frames * frameBytes;
        if (onLevels)
            onLevels(levelsOf(buffer.samples));
        if (onInputSamples)
            onInputSamples(buffer);
    }
}

void QtCaptureUnit::closeSession()
{
    if (m_session && m_session->source)
        m_session->source->stop();
    m_session.reset();
}

void QtCaptureUnit::start(const AudioInputDevice &device)
{
    if (isRecording())
        throw CaptureUnitError::alreadyRecording();
    Log::notice("start(device:)",
        QStringLiteral("Starting recording with device %1 (%2)").arg(device.id).arg(device.name), logCategory);
    try {
        runSynchronously(m_queue, [this, device] { m_session = open(device); });
    } catch (const CaptureUnitError &) {
        runSynchronously(m_queue, [this] { closeSession(); });
        throw;
    }
    QMutexLocker lock(&m_stateLock);
    m_currentDevice = device;
    m_isRecording = true;
}

void QtCaptureUnit::stop()
{
    Log::notice("stop()", QStringLiteral("Stopping recording"), logCategory);
    {
        QMutexLocker lock(&m_stateLock);
        m_isRecording = false;
        m_currentDevice.reset();
    }
    runSynchronously(m_queue, [this] { closeSession(); });
}

void QtCaptureUnit::switchDevice(const AudioInputDevice &device)
{
    std::optional<AudioInputDevice> previous;
    {
        QMutexLocker lock(&m_stateLock);
        if (!m_isRecording)
            throw CaptureUnitError::notRecording();
        m_isRecording = false;
        previous = m_currentDevice;
    }
    Log::notice("switchDevice(to:)",
        QStringLiteral("Switching recording device to %1 (%2)").arg(device.id).arg(device.name), logCategory);
    try {
        runSynchronously(m_queue, [this, device] {
            closeSession();
            m_session = open(device);
        });
        QMutexLocker lock(&m_stateLock);
        m_currentDevice = device;
        m_isRecording = true;
        lock.unlock();
        Log::notice("switchDevice(to:)", QStringLiteral("Successfully switched recording device to %1").arg(device.id),
            logCategory);
        return;
    } catch (const CaptureUnitError &switchError) {
        if (!previous)
            throw CaptureUnitError::failedToRestoreDevice();
        Log::error("restorePreviousDevice()",
            QStringLiteral("Switch failed; attempting to restore previous device %1").arg(previous->id), logCategory);
        try {
            runSynchronously(m_queue, [this, previous] {
                closeSession();
                m_session = open(*previous);
            });
        } catch (const CaptureUnitError &) {
            runSynchronously(m_queue, [this] { closeSession(); });
            throw CaptureUnitError::failedToRestoreDevice();
        }
        {
            QMutexLocker lock(&m_stateLock);
            m_isRecording = true;
        }
        Log::notice("restorePreviousDevice()",
            QStringLiteral("Restored previous recording device %1").arg(previous->id), logCategory);
        throw switchError;
    }
}

} // namespace lirwen
