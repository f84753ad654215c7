// pelko-playback and pelko-mic-level, run as the programs they are.
#include "audio/OggOpusDecoder.h"
#include "audio/PulseTestSupport.h"
#include "audio/RecordingFiles.h"
#include "support/OggOpusFileCheck.h"
#include "support/PulseOutput.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

struct ToolRun {
    int exitCode = -1;
    QList<QJsonObject> lines;
};

ToolRun runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    ToolRun run { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, {} };
    for (const QByteArray &line : process.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            run.lines.append(QJsonDocument::fromJson(line).object());
    return run;
}

#ifdef PELKO_PLAYBACK_PATH
const QString playback = QStringLiteral(PELKO_PLAYBACK_PATH);

TEST(PelkoPlaybackTest, PrintsTheFiguresTheLevelsAndWritesTheWav)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.opus"));
    test::writeRecording(file, test::sine(440.0, 48000.0, 36000, 1, 0.3f));
    const QString wav = dir.filePath(QStringLiteral("out/r.wav"));
    const ToolRun run = runTool(playback, { file, QStringLiteral("--levels"), QStringLiteral("--wav"), wav });
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 1);
    const QJsonObject line = run.lines.first();
    EXPECT_EQ(line.value(QStringLiteral("channelCount")).toInt(), 1);
    EXPECT_EQ(line.value(QStringLiteral("sampleRate")).toDouble(), 48000.0);
    EXPECT_EQ(line.value(QStringLiteral("sampleCount")).toInt(), 36000);
    EXPECT_DOUBLE_EQ(line.value(QStringLiteral("decodedDuration")).toDouble(), 0.75);
    EXPECT_EQ(line.value(QStringLiteral("levels")).toArray().size(), 64);
    const DecodedAudio back = OggOpusDecoder::decodeWAV(test::readFile(wav));
    EXPECT_EQ(back.samples.size(), 36000u);

    const ToolRun plain = runTool(playback, { file });
    ASSERT_EQ(plain.lines.size(), 1);
    EXPECT_FALSE(plain.lines.first().contains(QStringLiteral("levels")));
}

TEST(PelkoPlaybackTest, ReportsAnUnreadableRecording)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bad.opus"));
    test::writeFile(file, "not audio");
    const ToolRun run = runTool(playback, { file });
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 1);
    EXPECT_EQ(run.lines.first().value(QStringLiteral("error")).toString(),
        QStringLiteral("The Opus file did not contain any playable audio."));
}

TEST(PelkoPlaybackTest, PlaysToTheEnd)
{
    if (qEnvironmentVariableIsEmpty("PELKO_TEST_PULSE"))
        GTEST_SKIP() << "no test sound server (run under scripts/with-test-services.sh)";
    test::PulseOutput server; // one test at a time on the shared server
    test::TestSink sink(test::uniqueName(QStringLiteral("pelko_tool_sink"))); // not a microphone others hear
    ASSERT_TRUE(sink.isReady());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.opus"));
    test::writeRecording(file, test::sine(440.0, 48000.0, 12000, 1, 0.3f));
    const ToolRun run = runTool(playback, { file, QStringLiteral("--play"), QStringLiteral("--sink"), sink.name() });
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 2);
    EXPECT_EQ(run.lines.last(), (QJsonObject { { QStringLiteral("event"), QStringLiteral("finished") } }));
}
#endif

#ifdef PELKO_MIC_LEVEL_PATH
TEST(PelkoMicLevelTest, ReportsTheMeterWithSecondsSinceTheStart)
{
    if (qEnvironmentVariableIsEmpty("PELKO_TEST_PULSE"))
        GTEST_SKIP() << "no test sound server (run under scripts/with-test-services.sh)";
    test::PulseOutput server; // one test at a time on the shared server
    const ToolRun run
        = runTool(QStringLiteral(PELKO_MIC_LEVEL_PATH), { QStringLiteral("--seconds"), QStringLiteral("1") });
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_GE(run.lines.size(), 2);
    EXPECT_TRUE(run.lines.first().value(QStringLiteral("isMonitoring")).toBool());
    EXPECT_FALSE(run.lines.last().value(QStringLiteral("isMonitoring")).toBool());
    EXPECT_GE(run.lines.last().value(QStringLiteral("seconds")).toDouble(), 1.0);
    for (const QJsonObject &line : run.lines) {
        EXPECT_TRUE(line.contains(QStringLiteral("powerLevel")));
        EXPECT_FALSE(line.value(QStringLiteral("authorizationDenied")).toBool());
    }
}

TEST(PelkoMicLevelTest, RefusesABadDuration)
{
    const ToolRun run
        = runTool(QStringLiteral(PELKO_MIC_LEVEL_PATH), { QStringLiteral("--seconds"), QStringLiteral("-2") });
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 1);
    EXPECT_TRUE(run.lines.first().contains(QStringLiteral("error")));
}
#endif

} // namespace
} // namespace lirwen
