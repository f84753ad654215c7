#include "support/FakeCaptureUnit.h"

#include "platform/CaptureUnitError.h"
#include "platform/SynchronousCall.h"

namespace lirwen::test {

void FakeCaptureScript::setAudio(WavFile wav)
{
    QMutexLocker lock(&m_mutex);
    m_defaultAudio = std::move(wav);
}

void FakeCaptureScript::setAudio(const QString &uid, WavFile wav)
{
    QMutexLocker lock(&m_mutex);
    m_audioByDevice.insert(uid, std::move(wav));
}

bool FakeCaptureScript::setAudioFromFile(const QString &wavPath)
{
    auto wav = WavFile::read(wavPath);
    if (!wav)
        return false;
    setAudio(std::move(*wav));
    return true;
}

void FakeCaptureScript::failNextStarts(int count)
{
    QMutexLocker lock(&m_mutex);
    m_failStarts = count;
}

void FakeCaptureScript::setUnplugged(const QString &uid, bool unplugged)
{
    QMutexLocker lock(&m_mutex);
    m_unplugged.removeAll(uid);
    if (unplugged)
        m_unplugged.append(uid);
}

void FakeCaptureScript::failSwitches(bool fail)
{
    QMutexLocker lock(&m_mutex);
    m_failSwitches = fail;
}

void FakeCaptureScript::failRestores(bool fail)
{
    QMutexLocker lock(&m_mutex);
    m_failRestores = fail;
}

void FakeCaptureScript::setBlockFrames(quint32 frames)
{
    QMutexLocker lock(&m_mutex);
    m_blockFrames = frames;
}

bool FakeCaptureScript::play(quint64 frames)
{
    QMutexLocker lock(&m_mutex);
    FakeCaptureUnit *unit = m_running;
    if (unit == nullptr)
        return false;
    lock.unlock();
    // The unit stays alive: the recorder stops (and so unregisters) it only on its own queue,
    // which waits for this delivery through the unit's queue.
    runSynchronously(unit->m_queue, [unit, frames] { unit->deliver(frames); });
    return true;
}

bool FakeCaptureScript::playSeconds(double seconds)
{
    QMutexLocker lock(&m_mutex);
    if (m_running == nullptr)
        return false;
    const double rate = m_running->m_audio.sampleRate;
    lock.unlock();
    return play(static_cast<quint64>(seconds * rate));
}

bool FakeCaptureScript::failMidStream()
{
    QMutexLocker lock(&m_mutex);
    FakeCaptureUnit *unit = m_running;
    if (unit == nullptr)
        return false;
    lock.unlock();
    runSynchronously(unit->m_queue, [unit] {
        unit->m_failed = true;
        if (unit->onError)
            unit->onError(CaptureUnitError::failedToRender(3));
    });
    return true;
}

int FakeCaptureScript::startCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_startCount;
}

int FakeCaptureScript::unitsCreated() const
{
    QMutexLocker lock(&m_mutex);
    return m_unitsCreated;
}

QStringList FakeCaptureScript::events() const
{
    QMutexLocker lock(&m_mutex);
    return m_events;
}

bool FakeCaptureScript::isRunning() const
{
    QMutexLocker lock(&m_mutex);
    return m_running != nullptr;
}

QString FakeCaptureScript::runningDeviceUID() const
{
    QMutexLocker lock(&m_mutex);
    return m_running != nullptr && m_running->m_device ? m_running->m_device->uid : QString();
}

FakeCaptureUnit::FakeCaptureUnit(std::shared_ptr<FakeCaptureScript> script)
    : m_script(std::move(script))
    , m_queue(QStringLiteral("CoreAudioRecorder"))
{
    QMutexLocker lock(&m_script->m_mutex);
    ++m_script->m_unitsCreated;
}

FakeCaptureUnit::~FakeCaptureUnit()
{
    QMutexLocker lock(&m_script->m_mutex);
    if (m_script->m_running == this)
        m_script->m_running = nullptr;
}

std::function<std::unique_ptr<CaptureUnit>()> FakeCaptureUnit::factory(std::shared_ptr<FakeCaptureScript> script)
{
    return [script] { return std::make_unique<FakeCaptureUnit>(script); };
}

void FakeCaptureUnit::open(const AudioInputDevice &device, const char *event)
{
    auto &s = *m_script;
    if (s.m_unplugged.contains(device.uid)) {
        s.m_events.append(QStringLiteral("%1-failed:%2").arg(QLatin1String(event), device.uid));
        throw CaptureUnitError::failedToResolveDeviceUID(device.uid);
    }
    const auto audio = s.m_audioByDevice.contains(device.uid)
        ? std::optional<WavFile>(s.m_audioByDevice.value(device.uid))
        : s.m_defaultAudio;
    if (!audio || audio->sampleRate <= 0 || audio->channelCount == 0) {
        s.m_events.append(QStringLiteral("%1-failed:%2").arg(QLatin1String(event), device.uid));
        throw CaptureUnitError::unsupportedDeviceFormat();
    }
    m_audio = *audio;
    m_position = 0;
    m_device = device;
    m_recording = true;
    m_failed = false;
    s.m_running = this;
    s.m_events.append(QStringLiteral("%1:%2").arg(QLatin1String(event), device.uid));
}

void FakeCaptureUnit::start(const AudioInputDevice &device)
{
    QMutexLocker lock(&m_script->m_mutex);
    if (m_recording)
        throw CaptureUnitError::alreadyRecording();
    ++m_script->m_startCount;
    if (m_script->m_failStarts > 0) {
        --m_script->m_failStarts;
        m_script->m_events.append(QStringLiteral("start-failed:%1").arg(device.uid));
        throw CaptureUnitError::failedToStart(2);
    }
    open(device, "start");
}

void FakeCaptureUnit::stop()
{
    runSynchronously(m_queue, [] {}); // a delivery in progress ends first
    QMutexLocker lock(&m_script->m_mutex);
    if (m_recording)
        m_script->m_events.append(QStringLiteral("stop"));
    m_recording = false;
    m_device.reset();
    if (m_script->m_running == this)
        m_script->m_running = nullptr;
}

void FakeCaptureUnit::switchDevice(const AudioInputDevice &device)
{
    runSynchronously(m_queue, [] {});
    QMutexLocker lock(&m_script->m_mutex);
    if (!m_recording)
        throw CaptureUnitError::notRecording();
    const auto previous = m_device;
    m_recording = false;
    m_script->m_running = nullptr;
    try {
        if (m_script->m_failSwitches) {
            m_script->m_events.append(QStringLiteral("switch-failed:%1").arg(device.uid));
            throw CaptureUnitError::failedToStart(4);
        }
        open(device, "switch");
    } catch (const CaptureUnitError &) {
        if (!previous || m_script->m_failRestores) {
            m_script->m_events.append(QStringLiteral("restore-failed"));
            throw CaptureUnitError::failedToRestoreDevice();
        }
        open(*previous, "restore");
        throw;
    }
}

void FakeCaptureUnit::deliver(quint64 frames)
{
    quint32 blockFrames = 0;
    {
        QMutexLocker lock(&m_script->m_mutex);
        if (!m_recording || m_failed)
            return;
        blockFrames = std::max<quint32>(1, m_script->m_blockFrames);
    }
    const quint64 total = m_audio.frameCount();
    const quint32 channels = m_audio.channelCount;
    while (frames > 0 && total > 0) {
        const auto count = static_cast<quint32>(std::min<quint64>(frames, blockFrames));
        SampleBuffer buffer;
        buffer.frameCount = count;
        buffer.channelCount = channels;
        buffer.sampleRate = m_audio.sampleRate;
        buffer.samples.reserve(static_cast<size_t>(count) * channels);
        for (quint32 i = 0; i < count; ++i) {
            const size_t frame = static_cast<size_t>(m_position % total);
            for (quint32 c = 0; c < channels; ++c)
                buffer.samples.push_back(m_audio.samples[frame * channels + c]);
            ++m_position;
        }
        frames -= count;
        if (onLevels)
            onLevels(levelsOf(buffer.samples));
        if (onInputSamples)
            onInputSamples(buffer);
    }
}

} // namespace lirwen::test
