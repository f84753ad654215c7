#include "BackendTestSupport.h"
#include "support/FakeRealtimePeer.h"

#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>

#ifdef PELKO_TRANSCRIBE_PATH

using namespace lirwen;
using namespace lirwen::test;

namespace {

QByteArray wavFile(int sampleRate, double seconds)
{
    QByteArray pcm;
    const int frames = int(sampleRate * seconds);
    for (int i = 0; i < frames; ++i) {
        const auto s = qint16(8000 * std::sin(2 * M_PI * 330 * i / sampleRate));
        pcm.append(char(s & 0xff)).append(char((s >> 8) & 0xff));
    }
    const auto le32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    const auto le16 = [](quint16 v) {
        QByteArray b(2, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    return "RIFF" + le32(quint32(36 + pcm.size())) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(1)
        + le32(quint32(sampleRate)) + le32(quint32(sampleRate * 2)) + le16(2) + le16(16) + "data"
        + le32(quint32(pcm.size())) + pcm;
}

const QJsonObject result { { "transcript", "hello" }, { "processedTranscript", "Hello." },
    { "transcriptionDuration", 0.3 }, { "processingDuration", 0.1 } };

class PelkoTranscribeTest : public BackendTest {
protected:
    struct Run {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Run run(const QStringList &arguments, bool withToken = true)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("API_BASE_URL", backend.baseURL());
        if (withToken)
            env.insert("PELKO_ACCESS_TOKEN", "tok");
        else
            env.remove("PELKO_ACCESS_TOKEN");
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PELKO_TRANSCRIBE_PATH), arguments);
        // The fake backend answers on this thread's event loop: spin it, never block.
        EXPECT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 20000));
        return { process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError() };
    }

    QTemporaryDir dir;
    FakeRealtimePeer peer { backend };
};

} // namespace

TEST_F(PelkoTranscribeTest, StreamsAWavFileAndPrintsTheResult)
{
    const QString wav = dir.filePath("speech.wav");
    writeFile(wav, wavFile(44100, 0.5));
    QJsonObject message = result;
    message.insert("type", "result");
    peer.resultOnFinish = message;
    const Run r = run({ wav });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(QJsonDocument::fromJson(r.out).object(), result);
    EXPECT_EQ(peer.frames().first().value("type").toString(), "start");
    EXPECT_EQ(peer.frames().last().value("mode").toString(), "dictation");
    EXPECT_NEAR(double(peer.receivedAudio().size()), 16000.0, 1200.0) << "about 0.5 s at 16 kHz, 16-bit";
}

TEST_F(PelkoTranscribeTest, StreamsAnOggOpusFile)
{
    const QString opusenc = QStandardPaths::findExecutable("opusenc");
    if (opusenc.isEmpty())
        GTEST_SKIP() << "opusenc is not installed";
    const QString wav = dir.filePath("speech.wav");
    const QString opus = dir.filePath("speech.opus");
    writeFile(wav, wavFile(48000, 0.5));
    ASSERT_EQ(QProcess::execute(opusenc, { "--quiet", wav, opus }), 0);
    QJsonObject message = result;
    message.insert("type", "result");
    peer.resultOnFinish = message;
    const Run r = run({ "--mode", "assistant", opus });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(peer.frames().last().value("mode").toString(), "assistant");
    EXPECT_NEAR(double(peer.receivedAudio().size()), 16000.0, 1200.0);
}

TEST_F(PelkoTranscribeTest, BatchUploadsTheFile)
{
    const QString wav = dir.filePath("speech.wav");
    writeFile(wav, wavFile(16000, 0.2));
    backend.setReply("/process", FakeReply::json(result));
    const Run r = run({ "--batch", "--mode", "assistant", wav });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(QJsonDocument::fromJson(r.out).object(), result);
    const RecordedRequest upload = backend.requests("/process").value(0);
    EXPECT_EQ(upload.header("Authorization"), "Bearer tok");
    EXPECT_TRUE(upload.body.contains("audio/wav"));
    EXPECT_TRUE(upload.body.contains("assistant"));
}

TEST_F(PelkoTranscribeTest, FailuresExitNonZeroWithTheMessage)
{
    const QString wav = dir.filePath("speech.wav");
    writeFile(wav, wavFile(16000, 0.2));
    const Run noToken = run({ wav }, false);
    EXPECT_NE(noToken.exitCode, 0);
    EXPECT_EQ(noToken.err.trimmed(), "API error (401): Authentication required");
    EXPECT_TRUE(noToken.out.isEmpty());

    const Run badMode = run({ "--mode", "chat", wav });
    EXPECT_NE(badMode.exitCode, 0);
    EXPECT_TRUE(badMode.err.contains("--mode"));
}

#endif
