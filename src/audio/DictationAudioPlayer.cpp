#include "audio/DictationAudioPlayer.h"

#include "audio/DictationAudioPlayerError.h"
#include "audio/DictationPlaybackCoordinator.h"
#include "audio/OggOpusDecoder.h"
#include "audio/OggOpusDecoderError.h"
#include "platform/BackgroundWork.h"
#include "platform/CancellationToken.h"
#include "platform/ComponentError.h"
#include "platform/Log.h"
#include "platform/OneShotSignal.h"

#include <QCoroSignal>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace lirwen {

namespace {

const QString &logCategory = LogCategory::audio;
const QString prepareFailedMessage = QStringLiteral("Failed to prepare dictation playback");

QString describe(const std::exception &error)
{
    return ComponentError::platformErrorOf(error).localizedDescription;
}

} // namespace

// One decoding in progress; later presses wait for it instead of decoding again.
struct DictationAudioPlayer::PrepareFlight {
    bool cancelled = false;
    bool done = false;
    QList<QPointer<OneShotSignal>> waiters;

    void finish()
    {
        done = true;
        for (const auto &waiter : std::exchange(waiters, {}))
            if (waiter)
                waiter->fire();
    }
    static QCoro::Task<void> wait(std::shared_ptr<PrepareFlight> flight)
    {
        if (flight->done)
            co_return;
        OneShotSignal finished;
        flight->waiters.append(&finished);
        co_await qCoro(&finished, &OneShotSignal::fired);
    }
};

DictationAudioPlayer::DictationAudioPlayer(QString fileURL, std::optional<QUuid> playbackID, double duration,
    bool includeWaveform, WavPlayerFactory players, QObject *parent)
    : QObject(parent)
    , m_duration(duration)
    , m_fileURL(std::move(fileURL))
    , m_playbackID(playbackID)
    , m_includeWaveform(includeWaveform)
    , m_players(std::move(players))
{
}

DictationAudioPlayer::~DictationAudioPlayer()
{
    tearDown();
}

QCoro::Task<void> DictationAudioPlayer::togglePlayback()
{
    if (m_isPlaying) {
        pause();
        co_return;
    }
    const quint64 generation = m_playbackGeneration;
    if (m_playbackID)
        DictationPlaybackCoordinator::shared().activate(this, *m_playbackID); // stops another row at once
    QPointer<DictationAudioPlayer> self(this);
    co_await prepare();
    if (!self)
        co_return;
    // A stop() or tearDown() meanwhile released the coordinator already; a late decoding
    // never starts sound.
    if (m_loadFailed || m_isStopped || m_playbackGeneration != generation) {
        if (m_playbackGeneration == generation)
            deactivateFromCoordinator();
        co_return;
    }
    play(false);
}

QCoro::Task<void> DictationAudioPlayer::prepare()
{
    if (m_isStopped)
        co_return;
    if (m_preparedWAVData) {
        setLoading(false);
        co_return;
    }
    if (m_prepareTask) {
        co_await PrepareFlight::wait(m_prepareTask);
        co_return;
    }
    setLoading(true);
    setLoadFailed(false);
    auto flight = std::make_shared<PrepareFlight>();
    m_prepareTask = flight;
    QPointer<DictationAudioPlayer> self(this);
    auto decode = [fileURL = m_fileURL, includeWaveform = m_includeWaveform] {
        return loadPreparedAudio(fileURL, includeWaveform);
    };
    std::optional<PreparedDictationAudio> prepared;
    std::exception_ptr failure;
    try {
        prepared = co_await runInBackground(std::move(decode));
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        applyPrepared(*flight, std::move(prepared), failure);
        if (m_prepareTask == flight)
            m_prepareTask.reset();
    }
    flight->finish();
}

void DictationAudioPlayer::applyPrepared(
    const PrepareFlight &flight, std::optional<PreparedDictationAudio> prepared, const std::exception_ptr &failure)
{
    if (prepared) {
        if (flight.cancelled || m_isStopped) {
            setLoading(false);
            return;
        }
        m_preparedWAVData = std::move(prepared->wavData);
        const QList<float> levels(prepared->waveformLevels.begin(), prepared->waveformLevels.end());
        if (levels != m_waveformLevels) {
            m_waveformLevels = levels;
            emit waveformLevelsChanged();
        }
        if (m_duration <= 0.0 && prepared->decodedDuration && *prepared->decodedDuration > 0.0)
            setDuration(*prepared->decodedDuration);
        setLoading(false);
        return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError &) {
        setLoading(false);
    } catch (const std::exception &error) {
        setLoadFailed(true);
        setLoading(false);
        Log::error("prepare()", prepareFailedMessage, logCategory, { { QStringLiteral("error"), describe(error) } });
    }
}

PreparedDictationAudio DictationAudioPlayer::loadPreparedAudio(const QString &fileURL, bool includeWaveform)
{
    QFile file(fileURL);
    if (!file.open(QIODevice::ReadOnly))
        throw OggOpusDecoderError::failedToReadFile(file.errorString());
    // One byte more than allowed tells a file that is too large, whatever size it claims.
    QByteArray bytes = file.read(maxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw OggOpusDecoderError::failedToReadFile(file.errorString());
    if (bytes.size() > maxFileSize)
        throw OggOpusDecoderError::failedToReadFile(QStringLiteral("The file is larger than 128 MB."));
    file.close();

    const bool isWAV = QFileInfo(fileURL).suffix().toLower() == QLatin1String("wav");
    DecodedAudio audio = isWAV ? OggOpusDecoder::decodeWAV(bytes) : OggOpusDecoder::decodeOggOpus(bytes);
    bytes = QByteArray();

    PreparedDictationAudio prepared;
    prepared.wavData = OggOpusDecoder::makeWAVData(audio.samples, audio.channelCount, audio.sampleRate);
    if (includeWaveform)
        prepared.waveformLevels
            = OggOpusDecoder::computeWaveformLevels(waveformBinCount, audio.samples, audio.channelCount);
    prepared.decodedDuration = audio.channelCount <= 0 || audio.sampleRate <= 0.0
        ? 0.0
        : double(qint64(audio.samples.size()) / audio.channelCount) / audio.sampleRate;
    prepared.channelCount = audio.channelCount;
    prepared.sampleRate = audio.sampleRate;
    prepared.sampleCount = qint64(audio.samples.size());
    return prepared;
}

void DictationAudioPlayer::play(bool isBackgroundMicActive)
{
    Q_UNUSED(isBackgroundMicActive)
    if (m_isStopped || m_isLoading || m_loadFailed)
        return;
    try {
        preparePlayerIfNeeded();
    } catch (const std::exception &error) {
        Log::error("play(isBackgroundMicActive:)", prepareFailedMessage, logCategory,
            { { QStringLiteral("error"), describe(error) } });
        return;
    }
    if (!m_audioPlayer->play())
        return;
    if (m_playbackID)
        DictationPlaybackCoordinator::shared().activate(this, *m_playbackID);
    setPlaying(true);
}

void DictationAudioPlayer::preparePlayerIfNeeded()
{
    if (m_audioPlayer)
        return; // a paused player resumes where it stopped
    if (!m_preparedWAVData)
        throw DictationAudioPlayerError::missingPreparedAudio();
    std::unique_ptr<WavPlayer> player = m_players(*m_preparedWAVData);
    QPointer<DictationAudioPlayer> self(this);
    player->onFinished = [self] {
        if (self)
            self->scheduleFinishHandling();
    };
    player->setCurrentTime(m_currentTime);
    m_audioPlayer = std::move(player);
    if (m_audioPlayer->duration() > 0.0)
        setDuration(m_audioPlayer->duration());
}

void DictationAudioPlayer::pause()
{
    if (m_audioPlayer)
        m_audioPlayer->pause();
    setPlaying(false);
    updateCurrentTimeFromPlayer();
    deactivateFromCoordinator();
}

void DictationAudioPlayer::stop()
{
    ++m_playbackGeneration;
    if (m_audioPlayer) {
        m_audioPlayer->stop();
        m_audioPlayer->setCurrentTime(0.0);
    }
    setCurrentTime(0.0);
    setPlaying(false);
    deactivateFromCoordinator();
}

void DictationAudioPlayer::tearDown()
{
    m_isStopped = true;
    ++m_playbackGeneration;
    if (m_prepareTask) {
        m_prepareTask->cancelled = true;
        m_prepareTask.reset();
    }
    deactivateFromCoordinator();
    stopPlayback(true);
}

void DictationAudioPlayer::stopPlayback(bool resetPosition)
{
    if (m_audioPlayer)
        m_audioPlayer->stop();
    setPlaying(false);
    m_audioPlayer.reset();
    if (resetPosition)
        setCurrentTime(0.0);
}

void DictationAudioPlayer::updateCurrentTimeFromPlayer()
{
    if (m_audioPlayer)
        setCurrentTime(m_audioPlayer->currentTime());
}

void DictationAudioPlayer::scheduleFinishHandling()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_audioPlayer)
                handlePlaybackFinished();
        },
        Qt::QueuedConnection);
}

void DictationAudioPlayer::handlePlaybackFinished()
{
    setPlaying(false);
    setCurrentTime(0.0);
    m_audioPlayer->setCurrentTime(0.0); // kept: the next play needs no rebuilding
    deactivateFromCoordinator();
}

void DictationAudioPlayer::deactivateFromCoordinator()
{
    if (m_playbackID)
        DictationPlaybackCoordinator::shared().deactivate(*m_playbackID);
}

void DictationAudioPlayer::setPlaying(bool value)
{
    if (std::exchange(m_isPlaying, value) != value)
        emit isPlayingChanged();
}

void DictationAudioPlayer::setLoading(bool value)
{
    if (std::exchange(m_isLoading, value) != value)
        emit isLoadingChanged();
}

void DictationAudioPlayer::setLoadFailed(bool value)
{
    if (std::exchange(m_loadFailed, value) != value)
        emit loadFailedChanged();
}

void DictationAudioPlayer::setCurrentTime(double value)
{
    if (std::exchange(m_currentTime, value) != value)
        emit currentTimeChanged();
}

void DictationAudioPlayer::setDuration(double value)
{
    if (std::exchange(m_duration, value) != value)
        emit durationChanged();
}

} // namespace lirwen
