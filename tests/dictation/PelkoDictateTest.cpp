// The dictation tool on the real stack, under the test services: its sound server (ducking
// "speakers"), its virtual microphone, and the fake backend of this process.
#include "dictionary/DictionaryStore.h"
#include "platform/AppFolders.h"
#include "platform/Env.h"
#include "platform/WavFile.h"
#include "support/FakeBackend.h"
#include "support/FakeRealtimePeer.h"
#include "support/ManualClock.h"
#include "support/MultipartForm.h"
#include "support/OggOpusFileCheck.h"
#include "support/PulseOutput.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#ifdef PELKO_DICTATE_PATH

namespace lirwen {
namespace {

using test::PulseOutput;

class PelkoDictateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PulseOutput::available())
            GTEST_SKIP() << "needs the PulseAudio of scripts/with-test-services.sh";
        output.emplace();
        ASSERT_TRUE(PulseOutput::setVolumePercent(PulseOutput::speakers, 50));
        env.set(QStringLiteral("HOME"), dir.path());
        for (const char *name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            env.set(QString::fromLatin1(name), dir.filePath(QString::fromLatin1(name)));
    }
    void TearDown() override
    {
        if (process && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(10000);
        }
        process.reset();
        output.reset();
    }

    void launch(const QStringList &arguments = {})
    {
        process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("API_BASE_URL"), backend.baseURL());
        environment.insert(QStringLiteral("PELKO_ACCESS_TOKEN"), QStringLiteral("tok"));
        for (const char *name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            environment.insert(QString::fromLatin1(name), env.value(QString::fromLatin1(name)).value_or(QString()));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(PELKO_DICTATE_PATH), arguments);
        ASSERT_TRUE(process->waitForStarted(30000));
    }
    // The next output line as JSON, waiting up to 30 s (the fake backend answers meanwhile).
    QJsonObject nextLine()
    {
        test::waitUntil([&] { return process->canReadLine() || process->state() == QProcess::NotRunning; }, 30000);
        const QByteArray line = process->readLine();
        return QJsonDocument::fromJson(line).object();
    }
    int finish()
    {
        test::waitUntil([&] { return process->state() == QProcess::NotRunning; }, 30000);
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    }
    QString logText(const QString &filter = QStringLiteral(".message")) const
    {
        QProcess jq;
        jq.start(QStringLiteral("jq"),
            { QStringLiteral("-r"), filter, AppFolders(env).logs() + QStringLiteral("/pelko.log") });
        jq.waitForFinished(30000);
        return QString::fromUtf8(jq.readAllStandardOutput());
    }
    QString recordingsFolder() const { return AppFolders(env).applicationSupport() + QStringLiteral("/Recordings"); }
    QStringList recordings() const { return QDir(recordingsFolder()).entryList(QDir::Files); }

    QTemporaryDir dir;
    MapEnv env;
    std::optional<PulseOutput> output;
    test::FakeBackend backend;
    test::FakeRealtimePeer peer { backend };
    std::unique_ptr<QProcess> process;
};

TEST_F(PelkoDictateTest, StartsWithTheStoredDictionaryAndCancels)
{
    {
        test::ManualClock clock;
        DictionaryStore store(AppFolders(env), clock);
        store.addTerm(QStringLiteral("Lirwen"), false);
        store.addTerm(QStringLiteral("Pelko"), false);
        store.save();
    }
    launch({ QStringLiteral("--feature"), QStringLiteral("knowledge") });
    const QJsonObject started = nextLine();
    EXPECT_EQ(started.value(QStringLiteral("event")).toString(), QStringLiteral("started"));
    EXPECT_EQ(started.value(QStringLiteral("realtime")), QJsonValue(true));
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), QList<int>({ 10, 10 }));
    const QJsonArray vocabulary
        = peer.frames(QStringLiteral("start")).value(0).value(QStringLiteral("vocabulary")).toArray();
    EXPECT_EQ(vocabulary, QJsonArray({ QStringLiteral("Lirwen"), QStringLiteral("Pelko") }));

    process->write("cancel\n");
    EXPECT_EQ(nextLine().value(QStringLiteral("event")).toString(), QStringLiteral("cancelled"));
    EXPECT_EQ(finish(), 3);
    EXPECT_TRUE(test::waitUntil([&] { return peer.closeCodes().value(0) == 1001; }));
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), QList<int>({ 50, 50 }));
    EXPECT_TRUE(recordings().isEmpty());
}

TEST_F(PelkoDictateTest, ARefusedUpgradeFallsBackAndSaysSoInTheLog)
{
    peer.refuseUpgrade(401);
    launch({ QStringLiteral("--cancel-after"), QStringLiteral("1") });
    const QJsonObject started = nextLine();
    EXPECT_EQ(started.value(QStringLiteral("event")).toString(), QStringLiteral("started"));
    EXPECT_EQ(started.value(QStringLiteral("realtime")), QJsonValue(false));
    EXPECT_EQ(nextLine().value(QStringLiteral("event")).toString(), QStringLiteral("cancelled"));
    EXPECT_EQ(finish(), 3);
    EXPECT_TRUE(logText().contains(QStringLiteral("Realtime Scribe unavailable; will fall back to batch /process")));
}

// Killed while the volume is lowered: it stays lowered until the next run puts it back, or
// keeps the level the user set meanwhile.
class PelkoDictateCrashTest : public PelkoDictateTest, public ::testing::WithParamInterface<bool> { };

TEST_P(PelkoDictateCrashTest, TheNextRunRecoversTheVolume)
{
    const bool userChangedIt = GetParam();
    launch();
    ASSERT_EQ(nextLine().value(QStringLiteral("event")).toString(), QStringLiteral("started"));
    ASSERT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), QList<int>({ 10, 10 }));
    process->kill();
    process->waitForFinished(30000);
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), QList<int>({ 10, 10 }));
    if (userChangedIt) {
        ASSERT_TRUE(PulseOutput::setVolumePercent(PulseOutput::speakers, 30));
    }

    launch();
    ASSERT_EQ(nextLine().value(QStringLiteral("event")).toString(), QStringLiteral("started"));
    ::kill(pid_t(process->processId()), SIGTERM);
    EXPECT_EQ(nextLine().value(QStringLiteral("event")).toString(), QStringLiteral("cancelled"));
    EXPECT_EQ(finish(), 3);
    const int expected = userChangedIt ? 30 : 50;
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), QList<int>({ expected, expected }));
    EXPECT_FALSE(QFile::exists(AppFolders(env).applicationSupport() + QStringLiteral("/volume-ducking.json")));
}

INSTANTIATE_TEST_SUITE_P(Levels, PelkoDictateCrashTest, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("setMeanwhile") : std::string("leftLowered"); });

// One whole dictation with no UI: speech played into the virtual microphone, "stop", the text.
enum class Path { Realtime, Fallback, Batch };

void PrintTo(Path path, std::ostream *os)
{
    *os << int(path);
}

QJsonObject backendAnswer()
{
    return { { "type", "result" }, { "transcript", "pelco test" }, { "processedTranscript", "Pelco test." },
        { "transcriptionDuration", 0.5 }, { "processingDuration", 0.25 } };
}

// The loudest 100 ms of 48 kHz samples, as RMS.
double loudest(const std::vector<float> &samples, size_t window)
{
    double best = 0.0;
    for (size_t at = 0; at + window <= samples.size(); at += window)
        best = std::max(best, test::rms(samples.data() + at, window));
    return best;
}

class PelkoDictateWholeTest : public PelkoDictateTest, public ::testing::WithParamInterface<Path> { };

TEST_P(PelkoDictateWholeTest, RecordsStopsAndPrintsTheText)
{
    const Path path = GetParam();
    {
        test::ManualClock clock;
        DictionaryStore store(AppFolders(env), clock);
        store.addRule(QStringLiteral("pelco"), QStringLiteral("Pelko"));
        store.save();
    }
    const QString speech = dir.filePath(QStringLiteral("speech.wav"));
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"),
        { QStringLiteral("-w"), speech, QStringLiteral("Hello, this is a whole dictation test.") });
    ASSERT_TRUE(espeak.waitForFinished(30000) && espeak.exitCode() == 0);
    const auto wav = WavFile::read(speech);
    ASSERT_TRUE(wav);
    const double speechSeconds = double(wav->samples.size()) / wav->channelCount / wav->sampleRate;
    if (path == Path::Realtime)
        peer.resultOnFinish = backendAnswer();
    if (path == Path::Fallback)
        peer.errorOnFinish = QStringLiteral("engine gone");
    if (path == Path::Batch)
        peer.refuseUpgrade(401);
    backend.setReply(QStringLiteral("/process"), test::FakeReply::json(backendAnswer()));

    launch({ QStringLiteral("--app-name"), QStringLiteral("Notes") });
    const QJsonObject started = nextLine();
    ASSERT_EQ(started.value(QStringLiteral("event")).toString(), QStringLiteral("started"));
    EXPECT_EQ(started.value(QStringLiteral("realtime")), QJsonValue(path != Path::Batch));
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), QList<int>({ 10, 10 }));
    QProcess play;
    play.start(QStringLiteral("paplay"), { QStringLiteral("-d"), QStringLiteral("virtmic_sink"), speech });
    ASSERT_TRUE(test::waitUntil([&] { return play.state() == QProcess::NotRunning; }, 30000));
    test::waitUntil([] { return false; }, 300);
    process->write("stop\n");

    const QJsonObject ready = nextLine();
    ASSERT_EQ(ready.value(QStringLiteral("event")).toString(), QStringLiteral("audioReady"));
    const QJsonObject resultLine = nextLine();
    ASSERT_EQ(resultLine.value(QStringLiteral("event")).toString(), QStringLiteral("result"));
    EXPECT_EQ(finish(), 0);
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), QList<int>({ 50, 50 }));

    const QJsonObject result = resultLine.value(QStringLiteral("result")).toObject();
    EXPECT_EQ(result.value(QStringLiteral("transcript")).toString(), QStringLiteral("pelco test"));
    EXPECT_EQ(result.value(QStringLiteral("processedTranscript")).toString(), QStringLiteral("Pelko test."));
    EXPECT_EQ(result.value(QStringLiteral("mode")).toString(), QStringLiteral("dictation"));
    const QString file = ready.value(QStringLiteral("file")).toString();
    EXPECT_EQ(result.value(QStringLiteral("audioFilePath")).toString(), file);
    EXPECT_TRUE(file.startsWith(recordingsFolder())) << file.toStdString();
    const double duration = result.value(QStringLiteral("recordingDuration")).toDouble();
    EXPECT_EQ(ready.value(QStringLiteral("duration")).toDouble(), duration);
    EXPECT_GE(duration, speechSeconds);
    EXPECT_FALSE(result.contains(QStringLiteral("deleteBefore")));
    EXPECT_FALSE(result.contains(QStringLiteral("sentPrecedingContext")));

    // The file holds the recording: about its length, at speech level.
    const std::vector<float> samples = test::opusdecSamples(file);
    EXPECT_NEAR(double(samples.size()) / 48000.0, duration, 0.5);
    EXPECT_GT(loudest(samples, 4800), 0.02);

    const QList<test::RecordedRequest> uploads = backend.requests(QStringLiteral("/process"));
    if (path == Path::Realtime) {
        EXPECT_TRUE(uploads.isEmpty());
        EXPECT_EQ(peer.frames(QStringLiteral("start")).size(), 1);
        EXPECT_EQ(peer.frames(QStringLiteral("finish")).size(), 1);
        const double streamed = double(peer.receivedAudio().size()) / 2.0 / 16000.0;
        EXPECT_NEAR(streamed, duration, 1.0);
        EXPECT_GE(streamed, speechSeconds * 0.9);
    } else {
        ASSERT_EQ(uploads.size(), 1);
        const auto boundary = test::multipartBoundary(uploads[0].header("Content-Type").value_or(QByteArray()));
        const auto parts = boundary ? test::parseMultipart(uploads[0].body, *boundary) : std::nullopt;
        ASSERT_TRUE(parts && !parts->isEmpty());
        EXPECT_EQ(parts->first().name, QByteArrayLiteral("file"));
        EXPECT_EQ(parts->first().value, test::readFile(file)) << "the recording, byte for byte";
    }
    const char *const latencyPath
        = R"jq(select(.message == "Recording processed (latency breakdown)") | .metadata.latency_path // "none")jq";
    const QString paths = logText(QString::fromUtf8(latencyPath));
    EXPECT_EQ(paths.trimmed(), path == Path::Batch ? QStringLiteral("none") : QStringLiteral("realtime_finish"));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PelkoDictateWholeTest, ::testing::Values(Path::Realtime, Path::Fallback, Path::Batch), [](const auto &info) {
        switch (info.param) {
        case Path::Realtime:
            return std::string("realtime");
        case Path::Fallback:
            return std::string("fallback");
        case Path::Batch:
            return std::string("batch");
        }
        return std::string();
    });

TEST_F(PelkoDictateTest, TheContextOptionsReachTheFinishRequest)
{
    peer.resultOnFinish = backendAnswer();
    launch({ QStringLiteral("--seconds"), QStringLiteral("1"), QStringLiteral("--feature"),
        QStringLiteral("assistant_mode"), QStringLiteral("--mode"), QStringLiteral("assistant"),
        QStringLiteral("--panel-open"), QStringLiteral("--email"), QStringLiteral("--selected-text"),
        QStringLiteral(" the selection "), QStringLiteral("--preceding-text"), QStringLiteral("before"),
        QStringLiteral("--app-id"), QStringLiteral("org.example.Notes"), QStringLiteral("--app-name"),
        QStringLiteral("Notes"), QStringLiteral("--window-title"), QStringLiteral("Draft"), QStringLiteral("--url"),
        QStringLiteral("https://example.org/") });
    EXPECT_EQ(nextLine().value(QStringLiteral("event")).toString(), QStringLiteral("started"));
    EXPECT_EQ(nextLine().value(QStringLiteral("event")).toString(), QStringLiteral("audioReady"));
    const QJsonObject result = nextLine().value(QStringLiteral("result")).toObject();
    EXPECT_EQ(finish(), 0);
    EXPECT_EQ(result.value(QStringLiteral("mode")).toString(), QStringLiteral("assistant"));
    EXPECT_EQ(result.value(QStringLiteral("sourceAppBundleId")).toString(), QStringLiteral("org.example.Notes"));
    EXPECT_EQ(result.value(QStringLiteral("sourceWindowTitle")).toString(), QStringLiteral("Draft"));
    EXPECT_EQ(result.value(QStringLiteral("sourceURL")).toString(), QStringLiteral("https://example.org/"));
    const QJsonObject frame = peer.frames(QStringLiteral("finish")).value(0);
    EXPECT_EQ(frame.value(QStringLiteral("mode")).toString(), QStringLiteral("assistant"));
    EXPECT_EQ(frame.value(QStringLiteral("contextText")).toString(), QStringLiteral("the selection"));
    EXPECT_FALSE(frame.contains(QStringLiteral("precedingText")));
    EXPECT_EQ(frame.value(QStringLiteral("isEmailApp")), QJsonValue(true));
    EXPECT_EQ(frame.value(QStringLiteral("conversationPanelOpen")), QJsonValue(true));
}

TEST_F(PelkoDictateTest, RetryAndOriginalProcessASavedRecording)
{
    ASSERT_TRUE(QDir().mkpath(recordingsFolder()));
    const QString saved = recordingsFolder() + QStringLiteral("/recording_1.opus");
    test::writeFile(saved, "OggS-not-really");
    backend.setReply(QStringLiteral("/process"), test::FakeReply::json(backendAnswer()));
    launch({ QStringLiteral("--retry"), saved, QStringLiteral("--app-id"), QStringLiteral("org.example.Notes"),
        QStringLiteral("--url"), QStringLiteral("https://example.org/"), QStringLiteral("--preceding-text"),
        QStringLiteral("Dear Bob, ") });
    const QJsonObject retried = nextLine();
    EXPECT_EQ(finish(), 0);
    ASSERT_EQ(retried.value(QStringLiteral("event")).toString(), QStringLiteral("result"));
    const QJsonObject result = retried.value(QStringLiteral("result")).toObject();
    EXPECT_EQ(result.value(QStringLiteral("processedTranscript")).toString(), QStringLiteral("Pelco test."));
    EXPECT_EQ(result.value(QStringLiteral("sourceAppBundleId")).toString(), QStringLiteral("org.example.Notes"));
    EXPECT_EQ(result.value(QStringLiteral("sourceURL")).toString(), QStringLiteral("https://example.org/"));
    EXPECT_EQ(result.value(QStringLiteral("sentPrecedingContext")).toString(), QStringLiteral("Dear Bob, "));
    EXPECT_EQ(result.value(QStringLiteral("recordingDuration")).toDouble(), 0.0);
    EXPECT_EQ(backend.requestCount(QStringLiteral("/process")), 1);
    EXPECT_EQ(peer.connectionCount(), 0);

    launch({ QStringLiteral("--original"), saved });
    const QJsonObject original = nextLine();
    EXPECT_EQ(finish(), 0);
    EXPECT_EQ(original, QJsonObject({ { "event", "original" }, { "transcript", "pelco test" } }));

    const QString outside = dir.filePath(QStringLiteral("outside.opus"));
    test::writeFile(outside, "private");
    launch({ QStringLiteral("--original"), outside });
    const QJsonObject refused = nextLine();
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(refused.value(QStringLiteral("error")).toString(), QStringLiteral("noAudioFile"));
    EXPECT_EQ(backend.requestCount(QStringLiteral("/process")), 2);
}

TEST_F(PelkoDictateTest, WrongUsageExitsWith2)
{
    for (const QStringList &arguments : { QStringList { QStringLiteral("--feature"), QStringLiteral("telepathy") },
             QStringList { QStringLiteral("--cancel-after"), QStringLiteral("soon") },
             QStringList { QStringLiteral("--seconds"), QStringLiteral("-1") },
             QStringList { QStringLiteral("--mode"), QStringLiteral("Assistant") },
             QStringList { QStringLiteral("--bogus") } }) {
        launch(arguments);
        EXPECT_EQ(finish(), 2) << arguments.join(' ').toStdString();
    }
}

} // namespace
} // namespace lirwen

#endif
