#include "audio/DictationAudioPlayer.h"

#include "audio/DictationPlaybackCoordinator.h"
#include "audio/OggOpusDecoder.h"
#include "audio/OggOpusDecoderError.h"
#include "audio/RecordingFiles.h"
#include "support/FakeWavPlayer.h"
#include "support/OggOpusFileCheck.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace lirwen {
namespace {

using test::FakeWavPlayer;

// Keeps the shared pool's one thread busy until released, so that a decoding started meanwhile
// is still waiting when the test looks: a short file can decode before its press returns.
class DecodingHeld {
public:
    DecodingHeld()
        : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        QThreadPool::globalInstance()->start([gate = m_gate] { gate->acquire(); });
    }
    ~DecodingHeld()
    {
        release();
        QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
    }
    void release()
    {
        if (!std::exchange(m_released, true))
            m_gate->release();
    }

private:
    int m_threads;
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_released = false;
};

class DictationAudioPlayerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        m_players.clear();
        EXPECT_EQ(DictationPlaybackCoordinator::shared().activePlayer(), nullptr);
        DictationPlaybackCoordinator::shared().deactivate(
            DictationPlaybackCoordinator::shared().activeID().value_or(QUuid()));
    }

    // A recording of `seconds` of tone from our writer.
    QString recording(const QString &name, double seconds = 1.0)
    {
        const QString file = m_dir.filePath(name);
        test::writeRecording(file, test::sine(440.0, 48000.0, quint64(seconds * 48000), 1, 0.3f));
        return file;
    }
    DictationAudioPlayer &player(const QString &file, double duration = 0.0, bool withID = true, bool waveform = false)
    {
        m_players.push_back(std::make_unique<DictationAudioPlayer>(file,
            withID ? std::optional<QUuid>(QUuid::createUuid()) : std::nullopt, duration, waveform,
            FakeWavPlayer::factory(m_script)));
        return *m_players.back();
    }
    static void toggle(DictationAudioPlayer &p) { test::runTask(p.togglePlayback()); }
    static void settle()
    {
        test::waitUntil([] { return false; }, 20);
    }
    int errorLines(const QString &fragment) const
    {
        int count = 0;
        for (const auto &line : m_log.lines())
            if (line.type == LogType::Error && line.text.contains(fragment))
                ++count;
        return count;
    }

    QTemporaryDir m_dir;
    test::RecordingSystemLog m_log;
    std::shared_ptr<test::FakeWavPlayerScript> m_script = std::make_shared<test::FakeWavPlayerScript>();
    std::vector<std::unique_ptr<DictationAudioPlayer>> m_players;
};

TEST_F(DictationAudioPlayerTest, PlaysAfterDecodingOnceAndTakesTheDecodedDuration)
{
    auto &p = player(recording(QStringLiteral("a.opus"), 1.5), 0.0, true, true);
    QSignalSpy loading(&p, &DictationAudioPlayer::isLoadingChanged);
    toggle(p);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_FALSE(p.isLoading());
    EXPECT_EQ(loading.count(), 2);
    EXPECT_DOUBLE_EQ(p.duration(), 1.5);
    const QList<float> levels = p.waveformLevels();
    ASSERT_EQ(levels.size(), 64);
    EXPECT_FLOAT_EQ(*std::max_element(levels.begin(), levels.end()), 1.0f);
    EXPECT_EQ(DictationPlaybackCoordinator::shared().activePlayer(), &p);
    ASSERT_NE(m_script->last(), nullptr);
    EXPECT_NEAR(m_script->last()->duration(), 1.5, 1e-9);
    p.tearDown();
}

TEST_F(DictationAudioPlayerTest, WithoutWaveformTheLevelsStayEmptyAndAStoredDurationIsKeptUntilThePlayerIsBuilt)
{
    auto &p = player(recording(QStringLiteral("a.opus"), 1.0), 3.0);
    test::runTask(p.prepare());
    EXPECT_TRUE(p.waveformLevels().isEmpty());
    EXPECT_DOUBLE_EQ(p.duration(), 3.0);
    p.play();
    EXPECT_DOUBLE_EQ(p.duration(), 1.0); // the platform player knows better
    p.tearDown();
}

TEST_F(DictationAudioPlayerTest, PlayingAnotherRowStopsTheFirstAtOnce)
{
    auto &a = player(recording(QStringLiteral("a.opus")));
    auto &b = player(recording(QStringLiteral("b.opus")));
    toggle(a);
    m_script->last()->advance(0.4);
    ASSERT_TRUE(a.isPlaying());

    DecodingHeld held;
    auto pressB = b.togglePlayback(); // runs up to its decoding
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(a.currentTime(), 0.0);
    EXPECT_TRUE(b.isLoading());
    EXPECT_EQ(DictationPlaybackCoordinator::shared().activePlayer(), &b);
    held.release();
    test::runTask(std::move(pressB));
    EXPECT_TRUE(b.isPlaying());
    EXPECT_FALSE(a.isPlaying());
    b.tearDown();
}

TEST_F(DictationAudioPlayerTest, AStopDuringDecodingKeepsTheDataButMakesNoSound)
{
    const QString file = recording(QStringLiteral("a.opus"));
    auto &p = player(file);
    DecodingHeld held;
    auto press = p.togglePlayback();
    ASSERT_TRUE(p.isLoading());
    p.stop();
    held.release();
    test::runTask(std::move(press));
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(m_script->created(), 0);
    EXPECT_TRUE(p.hasPreparedAudio());
    EXPECT_EQ(DictationPlaybackCoordinator::shared().activePlayer(), nullptr);

    QFile::remove(file); // a second decoding would fail now
    toggle(p);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_FALSE(p.loadFailed());
    p.tearDown();
}

TEST_F(DictationAudioPlayerTest, TwoQuickPressesShareOneDecodingAndPlayOnce)
{
    auto &p = player(recording(QStringLiteral("a.opus")));
    DecodingHeld held;
    auto first = p.togglePlayback();
    auto second = p.togglePlayback();
    held.release();
    test::runTask(std::move(first));
    test::runTask(std::move(second));
    EXPECT_TRUE(p.isPlaying());
    // One platform player, started from the beginning once; a second play() of a playing
    // player does not restart it.
    EXPECT_EQ(m_script->created(), 1);
    EXPECT_EQ(m_script->events().filter(QStringLiteral("seek:")).size(), 1);
    p.tearDown();
}

TEST_F(DictationAudioPlayerTest, AFileThatFailsToDecodeIsReportedAndTriedAgain)
{
    const QString file = m_dir.filePath(QStringLiteral("bad.opus"));
    test::writeFile(file, QByteArray(5000, 'x'));
    auto &p = player(file);
    QSignalSpy failed(&p, &DictationAudioPlayer::loadFailedChanged);
    toggle(p);
    EXPECT_TRUE(p.loadFailed());
    EXPECT_FALSE(p.isLoading());
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(errorLines(QStringLiteral("Failed to prepare dictation playback")), 1);
    EXPECT_TRUE(m_log.contains(QStringLiteral("The Opus file did not contain any playable audio.")));
    EXPECT_EQ(DictationPlaybackCoordinator::shared().activePlayer(), nullptr);

    test::writeRecording(file, test::sine(440.0, 48000.0, 4800, 1, 0.3f));
    auto again = p.togglePlayback();
    EXPECT_FALSE(p.loadFailed()); // cleared as the new decoding starts
    test::runTask(std::move(again));
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(failed.count(), 2);
    p.tearDown();
}

TEST_F(DictationAudioPlayerTest, ADeletedRecordingFailsToLoadWithALogLine)
{
    const QString file = recording(QStringLiteral("gone.opus"));
    auto &p = player(file);
    QFile::remove(file);
    toggle(p);
    EXPECT_TRUE(p.loadFailed());
    EXPECT_TRUE(m_log.contains(QStringLiteral("Failed to read Opus file: ")));
    EXPECT_EQ(m_script->created(), 0);
}

TEST_F(DictationAudioPlayerTest, AWavFileTooStrangeToRewriteFailsToLoad)
{
    // 16-bit samples at a declared rate whose byte rate does not fit a WAV header.
    QByteArray wav = OggOpusDecoder::makeWAVData({ 0.1f, 0.2f, 0.3f, 0.4f }, 2, 48000.0);
    qToLittleEndian<quint32>(4000000000u, wav.data() + 24);
    const QString file = m_dir.filePath(QStringLiteral("odd.wav"));
    test::writeFile(file, wav);
    auto &p = player(file);
    toggle(p);
    EXPECT_TRUE(p.loadFailed());
    EXPECT_TRUE(m_log.contains(QStringLiteral("The audio cannot be stored as a WAV file.")));
}

TEST_F(DictationAudioPlayerTest, PauseKeepsThePositionAndPlayResumesThere)
{
    auto &p = player(recording(QStringLiteral("a.opus"), 5.0));
    toggle(p);
    m_script->last()->advance(3.2);
    toggle(p); // pause
    EXPECT_FALSE(p.isPlaying());
    EXPECT_DOUBLE_EQ(p.currentTime(), 3.2);
    EXPECT_EQ(DictationPlaybackCoordinator::shared().activePlayer(), nullptr);
    toggle(p);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_DOUBLE_EQ(m_script->last()->currentTime(), 3.2);
    EXPECT_EQ(m_script->created(), 1);
    p.tearDown();
}

TEST_F(DictationAudioPlayerTest, TheNaturalEndRewindsAndReleasesAndReplaysWithoutDecoding)
{
    const QString file = recording(QStringLiteral("a.opus"));
    auto &p = player(file);
    toggle(p);
    m_script->last()->advance(0.5);
    m_script->last()->finish();
    EXPECT_TRUE(p.isPlaying()); // handled on the GUI thread a moment later
    settle();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.currentTime(), 0.0);
    EXPECT_EQ(m_script->last()->currentTime(), 0.0);
    EXPECT_EQ(DictationPlaybackCoordinator::shared().activePlayer(), nullptr);

    QFile::remove(file);
    toggle(p);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(m_script->created(), 1);
    p.tearDown();
}

TEST_F(DictationAudioPlayerTest, ARecordingNamedInCapitalsIsReadAsWav)
{
    const QString file = m_dir.filePath(QStringLiteral("take.WAV"));
    test::writeFile(file, OggOpusDecoder::makeWAVData(std::vector<float>(8000, 0.25f), 1, 16000.0));
    auto &p = player(file);
    toggle(p);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_DOUBLE_EQ(p.duration(), 0.5);
    p.tearDown();
}

TEST_F(DictationAudioPlayerTest, AfterTearDownNothingPlaysAndNoPlayerIsActive)
{
    auto &p = player(recording(QStringLiteral("a.opus")));
    auto press = p.togglePlayback();
    p.tearDown(); // while decoding
    test::runTask(std::move(press));
    EXPECT_FALSE(p.isPlaying());
    EXPECT_FALSE(p.isLoading());
    EXPECT_FALSE(p.hasPreparedAudio());
    toggle(p);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(m_script->created(), 0);
    EXPECT_EQ(DictationPlaybackCoordinator::shared().activePlayer(), nullptr);
}

TEST_F(DictationAudioPlayerTest, APlayerDestroyedWhileDecodingLeavesNothingBehind)
{
    auto &p = player(recording(QStringLiteral("a.opus"), 3.0));
    auto press = p.togglePlayback();
    m_players.clear();
    test::runTask(std::move(press));
    EXPECT_EQ(m_script->created(), 0);
    EXPECT_EQ(DictationPlaybackCoordinator::shared().activePlayer(), nullptr);
}

TEST_F(DictationAudioPlayerTest, WithoutSoundNothingChangesButTheLogLine)
{
    auto &p = player(recording(QStringLiteral("a.opus")));
    m_script->failCreation = true;
    toggle(p);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_FALSE(p.loadFailed());
    EXPECT_EQ(errorLines(QStringLiteral("No audio output device is available.")), 1);

    m_script->failCreation = false;
    m_script->playSucceeds = false;
    toggle(p);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(errorLines(QStringLiteral("Failed to prepare dictation playback")), 1);
    p.tearDown();
}

TEST_F(DictationAudioPlayerTest, APlayerWithoutIDNeverTouchesTheCoordinator)
{
    auto &p = player(recording(QStringLiteral("a.opus")), 0.0, false);
    toggle(p);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(DictationPlaybackCoordinator::shared().activePlayer(), nullptr);
    p.tearDown();
}

TEST(DictationAudioLoaderTest, AFileOverTheLimitFailsBeforeItIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.opus"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(DictationAudioPlayer::maxFileSize + 1)); // sparse
    file.close();
    try {
        DictationAudioPlayer::loadPreparedAudio(path, false);
        ADD_FAILURE() << "loaded";
    } catch (const OggOpusDecoderError &error) {
        EXPECT_EQ(error.kind(), OggOpusDecoderError::Kind::FailedToReadFile);
        EXPECT_EQ(error.message(), QStringLiteral("Failed to read Opus file: The file is larger than 128 MB."));
    }
}

TEST(DictationAudioLoaderTest, PreparesTheWavAndTheFigures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.opus"));
    test::writeRecording(path, test::sine(440.0, 48000.0, 24000, 1, 0.3f));
    const auto prepared = DictationAudioPlayer::loadPreparedAudio(path, true);
    EXPECT_EQ(prepared.wavData.size(), 44 + 2 * 24000);
    EXPECT_EQ(prepared.waveformLevels.size(), 64u);
    EXPECT_EQ(prepared.decodedDuration, 0.5);
    EXPECT_EQ(prepared.sampleCount, 24000);
}

} // namespace
} // namespace lirwen
