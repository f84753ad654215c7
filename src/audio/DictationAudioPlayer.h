#pragma once

#include "platform/WavPlayer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

namespace lirwen {

// A recording decoded for playback: a whole WAV file and what was decoded.
struct PreparedDictationAudio {
    QByteArray wavData;
    std::vector<float> waveformLevels; // 64 entries, or none
    std::optional<double> decodedDuration; // seconds; present after every successful decoding
    int channelCount = 0;
    double sampleRate = 0.0;
    qint64 sampleCount = 0; // interleaved values
};

// Plays one history row's recording: decodes the file once, off the GUI thread, into a WAV
// file held in memory and plays that; with a playback id only one row plays at a time
// (DictationPlaybackCoordinator). GUI thread only.
class DictationAudioPlayer final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(QList<float> waveformLevels READ waveformLevels NOTIFY waveformLevelsChanged)
public:
    static constexpr int waveformBinCount = 64;
    static constexpr qint64 maxFileSize = 128LL * 1024 * 1024;

    // `duration` is the dictation's stored duration, 0 when it has none.
    DictationAudioPlayer(QString fileURL, std::optional<QUuid> playbackID, double duration, bool includeWaveform,
        WavPlayerFactory players, QObject *parent = nullptr);
    ~DictationAudioPlayer() override;

    bool isPlaying() const { return m_isPlaying; }
    bool isLoading() const { return m_isLoading; }
    bool loadFailed() const { return m_loadFailed; }
    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }
    QList<float> waveformLevels() const { return m_waveformLevels; }
    QString fileURL() const { return m_fileURL; }
    std::optional<QUuid> playbackID() const { return m_playbackID; }
    bool hasPreparedAudio() const { return m_preparedWAVData.has_value(); }

    QCoro::Task<void> togglePlayback();
    QCoro::Task<void> prepare();
    void play(bool isBackgroundMicActive = false);
    void pause();
    Q_INVOKABLE void stop();
    void tearDown();
    // Callable from any thread: handles the end of the sound on the GUI thread.
    void scheduleFinishHandling();

    // Reads, decodes and converts the file; blocking, any thread. Throws OggOpusDecoderError
    // (failedToReadFile for an unreadable file or one over maxFileSize).
    static PreparedDictationAudio loadPreparedAudio(const QString &fileURL, bool includeWaveform);

signals:
    void isPlayingChanged();
    void isLoadingChanged();
    void loadFailedChanged();
    void currentTimeChanged();
    void durationChanged();
    void waveformLevelsChanged();

private:
    struct PrepareFlight;

    void applyPrepared(
        const PrepareFlight &flight, std::optional<PreparedDictationAudio> prepared, const std::exception_ptr &failure);
    void preparePlayerIfNeeded();
    void stopPlayback(bool resetPosition);
    void updateCurrentTimeFromPlayer();
    void handlePlaybackFinished();
    void deactivateFromCoordinator();

    void setPlaying(bool value);
    void setLoading(bool value);
    void setLoadFailed(bool value);
    void setCurrentTime(double value);
    void setDuration(double value);

    bool m_isPlaying = false;
    bool m_isLoading = false;
    bool m_loadFailed = false;
    double m_currentTime = 0.0;
    double m_duration = 0.0;
    QList<float> m_waveformLevels;
    QString m_fileURL;
    std::optional<QUuid> m_playbackID;
    bool m_includeWaveform = false;
    WavPlayerFactory m_players;
    std::optional<QByteArray> m_preparedWAVData;
    std::unique_ptr<WavPlayer> m_audioPlayer;
    bool m_isStopped = false;
    std::shared_ptr<PrepareFlight> m_prepareTask;
    quint64 m_playbackGeneration = 0;
};

} // namespace lirwen
