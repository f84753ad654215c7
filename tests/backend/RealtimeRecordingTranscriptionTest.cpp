#include "backend/RealtimeRecordingTranscription.h"

#include "BackendTestSupport.h"
#include "audio/RealtimePCMEncoder.h"
#include "backend/RealtimeRecordingTranscriptionError.h"
#include "backend/WebSocketRealtimeSocket.h"
#include "platform/Log.h"
#include "support/FakeRealtimePeer.h"
#include "support/ManualClock.h"
#include "support/RecordingSystemLog.h"

#include <QJsonArray>
#include <cmath>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

const QJsonObject resultMessage { { "type", "result" }, { "transcript", "hello" }, { "processedTranscript", "Hello." },
    { "transcriptionDuration", 0.3 }, { "processingDuration", 0.1 }, { "deleteBefore", 2 }, { "mode", "dictation" } };

// One realtime chunk: 200 ms of 16 kHz 16-bit mono.
constexpr qsizetype chunkBytes = 6400;

// 100 ms of a 16 kHz mono tone, continuing from `index` slices before; its loudness differs
// from slice to slice, so that chunks dropped or reordered show in the PCM.
RealtimeAudioBuffer slice(int index, quint32 frames = 1600)
{
    RealtimeAudioBuffer b;
    b.sampleRate = 16000;
    b.channelCount = 1;
    b.frameCount = frames;
    const double loudness = 0.05 + 0.25 * double(index % 97) / 97;
    for (quint32 f = 0; f < frames; ++f)
        b.samples.push_back(float(loudness * std::sin(2 * M_PI * 300 * double(quint64(index) * frames + f) / 16000)));
    return b;
}

struct Failure {
    bool cancelled = false;
    std::optional<APIClientError> api;
    std::optional<RealtimeRecordingTranscriptionError> session;
    bool succeeded = false;
};

template <typename T> QCoro::Task<Failure> failureOf(QCoro::Task<T> task)
{
    Failure f;
    try {
        co_await std::move(task);
        f.succeeded = true;
    } catch (const CancellationError &) {
        f.cancelled = true;
    } catch (const APIClientError &e) {
        f.api = e;
    } catch (const RealtimeRecordingTranscriptionError &e) {
        f.session = e;
    }
    co_return f;
}

class RealtimeSessionTest : public BackendTest {
protected:
    void SetUp() override
    {
        session = std::make_unique<RealtimeRecordingTranscription>(
            RecordingAPIClient(http(), &tokens), std::make_unique<RealtimePCMEncoder>(), clock);
        session->onConnectionLost = [this](const QString &reason) { lost << reason; };
        session->onLiveTranscript = [this](const QString &text) { live << text; };
    }
    void TearDown() override { session.reset(); }
    Failure startSession(RealtimeRecordingTranscription::StartOptions options = {})
    {
        return runTask(failureOf(session->start(std::move(options))));
    }
    // The reference stream: the same slices through an encoder of the test's own.
    static QByteArray expectedPCM(int slices)
    {
        RealtimePCMEncoder reference;
        QByteArray pcm;
        for (int i = 0; i < slices; ++i)
            pcm += reference.encode(slice(i)).join();
        return pcm + reference.flush().value_or(QByteArray());
    }
    bool logged(const QString &message) const { return log.contains(message); }

    FakeTokenProvider tokens;
    ManualClock clock;
    RecordingSystemLog log;
    FakeRealtimePeer peer { backend };
    std::unique_ptr<RealtimeRecordingTranscription> session;
    QStringList lost;
    QStringList live;
};

} // namespace

TEST_F(RealtimeSessionTest, AudioBeforeReadyIsSentFirstInOrderThenFinishReturnsTheResult)
{
    for (int i = 0; i < 10; ++i) // 1 s before start
        session->appendAudio(slice(i));
    peer.resultOnFinish = resultMessage;
    const Failure started = startSession({ QStringList { "Pelko" }, {}, QStringLiteral(" en "), {}, true });
    ASSERT_TRUE(started.succeeded);
    for (int i = 10; i < 15; ++i)
        session->appendAudio(slice(i));
    ProcessRealtimeFinishRequest request;
    request.precedingText = "before";
    const auto out = runTask(capture(session->finish(request)));
    ASSERT_TRUE(out.value) << (out.error ? out.error->what() : "no result");
    EXPECT_EQ(out.value->processedTranscript, "Hello.");
    EXPECT_EQ(out.value->deleteBefore, 2);

    const auto frames = peer.frames();
    ASSERT_GE(frames.size(), 3);
    EXPECT_EQ(frames.first().value("type").toString(), "start");
    EXPECT_EQ(frames.first().value("language").toString(), "en");
    EXPECT_EQ(frames.first().value("liveTranscript"), QJsonValue(true));
    EXPECT_EQ(frames.last().value("type").toString(), "finish");
    EXPECT_EQ(frames.last().value("precedingText").toString(), "before");
    for (qsizetype i = 1; i + 1 < frames.size(); ++i)
        EXPECT_EQ(frames[i].value("type").toString(), "audio");
    EXPECT_EQ(peer.receivedAudio(), expectedPCM(15)) << "every byte, in capture order";
    EXPECT_EQ(peer.upgradeRequests().value(0).header("Authorization"), "Bearer tok");
    ASSERT_TRUE(waitUntil([&] { return peer.closeCodes().value(0).has_value(); }));
    EXPECT_EQ(peer.closeCodes().value(0), 1000);
    EXPECT_TRUE(logged("Realtime Scribe buffering audio until session ready"));
    EXPECT_TRUE(logged("Realtime Scribe flushed buffered audio"));
    EXPECT_TRUE(lost.isEmpty());
}

TEST_F(RealtimeSessionTest, FinishWithNothingPendingSendsOnlyTheFinishFrame)
{
    peer.resultOnFinish = resultMessage;
    ASSERT_TRUE(startSession().succeeded);
    ASSERT_TRUE(runTask(capture(session->finish({}))).value);
    EXPECT_EQ(peer.frames().size(), 2);
    EXPECT_FALSE(logged("flushed buffered audio"));
}

TEST_F(RealtimeSessionTest, PreReadyBufferKeepsTheLast75ChunksAndFinishThenFails)
{
    // 20 s before "ready": 100 chunks of 200 ms.
    for (int i = 0; i < 200; ++i)
        session->appendAudio(slice(i));
    peer.resultOnFinish = resultMessage;
    ASSERT_TRUE(startSession().succeeded);
    ASSERT_TRUE(waitUntil([&] { return peer.frames("audio").size() >= 75; }));
    EXPECT_EQ(peer.frames("audio").size(), 75) << "75 kept chunks and no remainder at 200 ms slices";
    const QByteArray all = expectedPCM(200);
    EXPECT_EQ(peer.receivedAudio(), all.right(75 * chunkBytes)) << "the newest 75 chunks, byte for byte";
    EXPECT_TRUE(logged("Realtime Scribe pre-ready buffer overflow; dropped oldest chunks"));
    const Failure finished = runTask(failureOf(session->finish({})));
    ASSERT_TRUE(finished.session);
    EXPECT_EQ(finished.session->kind(), RealtimeRecordingTranscriptionError::Kind::MissedAudio)
        << "the realtime text would miss the start: the caller uploads the file instead";
}

TEST_F(RealtimeSessionTest, OverflowKeepsTheNewestChunksAndTheEncoderRemainder)
{
    // 16.3 s: 81 whole chunks and a remainder of 100 ms still in the encoder at "ready".
    for (int i = 0; i < 163; ++i)
        session->appendAudio(slice(i));
    ASSERT_TRUE(startSession().succeeded);
    ASSERT_TRUE(waitUntil([&] { return peer.frames("audio").size() >= 76; }));
    const QByteArray all = expectedPCM(163);
    EXPECT_EQ(peer.receivedAudio(), all.mid(6 * chunkBytes)) << "chunks 6 to 80, then the remainder";
    EXPECT_EQ(peer.frames("audio").size(), 76);
}

TEST_F(RealtimeSessionTest, ExactlySeventyFiveChunksDropNothing)
{
    for (int i = 0; i < 150; ++i)
        session->appendAudio(slice(i));
    peer.resultOnFinish = resultMessage;
    ASSERT_TRUE(startSession().succeeded);
    ASSERT_TRUE(runTask(capture(session->finish({}))).value);
    EXPECT_EQ(peer.frames("audio").size(), 75);
    EXPECT_FALSE(logged("overflow"));
}

TEST_F(RealtimeSessionTest, SecondStartSendsANewStartFrameAndWaitsForItsOwnReady)
{
    ASSERT_TRUE(startSession().succeeded);
    peer.readyOnStart = false;
    auto second = failureOf(session->start({}));
    ASSERT_TRUE(waitUntil([&] { return peer.frames("start").size() == 2; })) << "the start frame is never skipped";
    clock.advance(2s);
    QCoreApplication::processEvents();
    peer.send({ { "type", "ready" } });
    EXPECT_TRUE(runTask(std::move(second)).succeeded);
    EXPECT_EQ(peer.connectionCount(), 2);
    ASSERT_TRUE(waitUntil([&] { return peer.closeCodes().value(0).has_value(); }));
    EXPECT_EQ(peer.closeCodes().value(0), 1001);
}

TEST_F(RealtimeSessionTest, ReadyWaitIsBoundedByTheRequestTimeOut)
{
    peer.readyOnStart = false;
    auto started = failureOf(session->start({}));
    ASSERT_TRUE(waitUntil([&] { return peer.frames("start").size() == 1; }));
    clock.advance(APIHTTPClient::defaultTimeout);
    const Failure f = runTask(std::move(started));
    ASSERT_TRUE(f.api);
    ASSERT_TRUE(f.api->cause());
    EXPECT_TRUE(f.api->cause()->isURLError(PlatformError::TimedOut));
}

TEST_F(RealtimeSessionTest, WatchdogDeclaresTheConnectionLostAfterMoreThanThreeSeconds)
{
    ASSERT_TRUE(startSession().succeeded);
    clock.advance(3s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(lost.isEmpty()) << "exactly 3.0 s does not count";
    auto finishing = failureOf(session->finish({}));
    ASSERT_TRUE(waitUntil([&] { return peer.frames("finish").size() == 1; }));
    clock.advance(1s);
    const Failure f = runTask(std::move(finishing));
    ASSERT_EQ(lost.size(), 1);
    EXPECT_EQ(lost[0], "no message from the server for 4.0 s");
    EXPECT_TRUE(logged("Realtime connection lost"));
    EXPECT_FALSE(session->isConnected());
    ASSERT_TRUE(f.session) << "cancelled=" << f.cancelled << " api=" << f.api.has_value();
    EXPECT_EQ(f.session->kind(), RealtimeRecordingTranscriptionError::Kind::ConnectionLost);
    ASSERT_TRUE(waitUntil([&] { return peer.closeCodes().value(0).has_value(); }));
    EXPECT_EQ(peer.closeCodes().value(0), 1001);
    const Failure later = runTask(failureOf(session->finish({})));
    ASSERT_TRUE(later.session);
    EXPECT_EQ(later.session->kind(), RealtimeRecordingTranscriptionError::Kind::NotConnected);
}

TEST_F(RealtimeSessionTest, SocketFailingWhileTheUserSpeaksEndsWithinFourSecondsAndFinishFails)
{
    ASSERT_TRUE(startSession().succeeded);
    for (int i = 0; i < 4; ++i)
        session->appendAudio(slice(i));
    ASSERT_TRUE(waitUntil([&] { return peer.frames("audio").size() == 2; }));
    peer.dropConnection();
    ASSERT_TRUE(waitUntil([&] { return lost.size() == 1; }));
    EXPECT_TRUE(logged("Realtime socket closed"));
    // The user goes on speaking; nothing is waiting, so nothing fails yet.
    for (int second = 1; second <= 4 && session->isConnected(); ++second) {
        for (int i = 0; i < 10; ++i)
            session->appendAudio(slice(4 + 10 * (second - 1) + i));
        clock.advance(1s);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(session->isConnected()) << "the watchdog tears the session down within 4 s";
    ASSERT_EQ(lost.size(), 2);
    EXPECT_EQ(lost[1], "no message from the server for 4.0 s");
    const Failure f = runTask(failureOf(session->finish({})));
    ASSERT_TRUE(f.session) << "the caller uploads the recording when the live session failed";
    EXPECT_EQ(f.session->kind(), RealtimeRecordingTranscriptionError::Kind::NotConnected);
    EXPECT_EQ(peer.frames("finish").size(), 0);
}

TEST_F(RealtimeSessionTest, WallClockChangesDoNotReachTheWatchdog)
{
    ASSERT_TRUE(startSession().succeeded);
    clock.setWallTime(clock.now().addSecs(3600));
    clock.advance(2s);
    clock.setWallTime(clock.now().addSecs(-7200));
    clock.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(lost.isEmpty());
    EXPECT_TRUE(session->isConnected());
}

TEST_F(RealtimeSessionTest, IgnoredMessagesKeepTheWatchdogQuiet)
{
    ASSERT_TRUE(startSession().succeeded);
    for (int i = 0; i < 6; ++i) {
        peer.send({ { "type", "keepalive" } });
        waitUntil([] { return false; }, 250); // let the message arrive, also on a loaded machine
        clock.advance(1s);
    }
    peer.send({ { "type", "transcript" }, { "text", "hel" } });
    ASSERT_TRUE(waitUntil([&] { return !live.isEmpty(); }));
    EXPECT_EQ(live, QStringList { "hel" });
    EXPECT_TRUE(lost.isEmpty());
}

TEST_F(RealtimeSessionTest, ServerErrorFailsFinishWithItsText)
{
    peer.errorOnFinish = QStringLiteral("quota exceeded");
    ASSERT_TRUE(startSession().succeeded);
    const Failure f = runTask(failureOf(session->finish({})));
    ASSERT_TRUE(f.session);
    EXPECT_EQ(f.session->kind(), RealtimeRecordingTranscriptionError::Kind::ServerError);
    EXPECT_STREQ(f.session->what(), "quota exceeded");
    EXPECT_EQ(lost, QStringList { "server error: quota exceeded" });
    EXPECT_TRUE(logged("Realtime server error"));
}

TEST_F(RealtimeSessionTest, UndecodableResultIsAnInvalidResponse)
{
    peer.resultOnFinish = QJsonObject { { "type", "result" }, { "transcript", "x" } };
    ASSERT_TRUE(startSession().succeeded);
    const Failure f = runTask(failureOf(session->finish({})));
    ASSERT_TRUE(f.session);
    EXPECT_EQ(f.session->kind(), RealtimeRecordingTranscriptionError::Kind::InvalidResponse);
}

TEST_F(RealtimeSessionTest, RefusedUpgradeGivesTheHttpStatus)
{
    peer.refuseUpgrade(401);
    const Failure f = startSession();
    ASSERT_TRUE(f.api) << "cancelled=" << f.cancelled;
    EXPECT_EQ(f.api->kind(), APIClientError::Kind::HttpError);
    EXPECT_EQ(f.api->statusCode(), 401);
}

TEST_F(RealtimeSessionTest, NoTokenFailsStartWithoutAConnection)
{
    tokens.token.reset();
    const Failure f = startSession();
    ASSERT_TRUE(f.api);
    EXPECT_EQ(f.api->message(), "API error (401): Authentication required");
    EXPECT_EQ(peer.connectionCount(), 0);
}

TEST_F(RealtimeSessionTest, ConnectionClosedMidStreamIsReportedAndFailsFinish)
{
    ASSERT_TRUE(startSession().succeeded);
    auto finishing = failureOf(session->finish({}));
    ASSERT_TRUE(waitUntil([&] { return peer.frames("finish").size() == 1; }));
    peer.closeConnection(1011);
    const Failure f = runTask(std::move(finishing));
    ASSERT_TRUE(f.api);
    EXPECT_EQ(f.api->kind(), APIClientError::Kind::NetworkError);
    ASSERT_EQ(lost.size(), 1);
    EXPECT_TRUE(lost[0].contains("(close code 1011)")) << lost[0].toStdString();
    EXPECT_TRUE(logged("Realtime socket closed"));
}

TEST_F(RealtimeSessionTest, CancelWhileStartWaitsFailsItAndClosesGoingAway)
{
    peer.readyOnStart = false;
    auto started = failureOf(session->start({}));
    ASSERT_TRUE(waitUntil([&] { return peer.frames("start").size() == 1; }));
    session->cancel();
    session->cancel();
    EXPECT_TRUE(runTask(std::move(started)).cancelled);
    ASSERT_TRUE(waitUntil([&] { return peer.closeCodes().value(0).has_value(); }));
    EXPECT_EQ(peer.closeCodes().value(0), 1001);
    EXPECT_TRUE(lost.isEmpty());
}

TEST_F(RealtimeSessionTest, CancellingTheFinishTokenCancelsTheSession)
{
    ASSERT_TRUE(startSession().succeeded);
    CancellationToken token;
    auto finishing = failureOf(session->finish({}, token));
    ASSERT_TRUE(waitUntil([&] { return peer.frames("finish").size() == 1; }));
    token.cancel();
    EXPECT_TRUE(runTask(std::move(finishing)).cancelled);
    EXPECT_FALSE(session->isConnected());
}

TEST_F(RealtimeSessionTest, ReadyAsADataMessageCounts)
{
    peer.readyOnStart = false;
    auto started = failureOf(session->start({}));
    ASSERT_TRUE(waitUntil([&] { return peer.frames("start").size() == 1; }));
    peer.sendBinary(R"({"type":"ready"})");
    EXPECT_TRUE(runTask(std::move(started)).succeeded);
}

TEST_F(RealtimeSessionTest, AudioSinkOutlivesTheSession)
{
    ASSERT_TRUE(startSession().succeeded);
    const auto sink = session->audioSink();
    sink(slice(0));
    sink(slice(1));
    ASSERT_TRUE(waitUntil([&] { return peer.frames("audio").size() == 1; }));
    session.reset();
    for (int i = 2; i < 12; ++i)
        sink(slice(i)); // must not crash or reach a dead session
    ASSERT_TRUE(waitUntil([&] { return peer.closeCodes().value(0).has_value(); }));
    waitUntil([] { return false; }, 300); // time for a frame that should not come
    EXPECT_EQ(peer.frames().size(), 2) << "the start frame and the one chunk sent before";
    EXPECT_EQ(peer.closeCodes().value(0), 1001);
}

// A result past the socket's message limit, in many frames or in one, fails the finish with the
// clear error (the recording service then uploads the file) and closes the socket as "too much
// data" (1009) before the rest is read.
class RealtimeOversizeTest : public RealtimeSessionTest, public ::testing::WithParamInterface<bool> { };

TEST_P(RealtimeOversizeTest, AResultPastTheLimitFailsTheFinish)
{
    const bool oneFrame = GetParam();
    if (oneFrame)
        peer.outgoingFrameSize = 2 * WebSocketRealtimeSocket::maxMessageBytes;
    QJsonObject result = resultMessage;
    result.insert("transcript", QString(WebSocketRealtimeSocket::maxMessageBytes, u'a'));
    peer.resultOnFinish = result;
    ASSERT_TRUE(startSession().succeeded);
    const Failure f = runTask(failureOf(session->finish({})));
    ASSERT_TRUE(f.api) << "succeeded=" << f.succeeded;
    EXPECT_EQ(f.api->kind(), APIClientError::Kind::NetworkError);
    EXPECT_EQ(f.api->message(), "The answer from the server is too large.");
    ASSERT_TRUE(f.api->cause());
    EXPECT_TRUE(f.api->cause()->isURLError(PlatformError::DataLengthExceedsMaximum));
    ASSERT_TRUE(waitUntil([&] { return peer.closeCodes().value(0).has_value(); }));
    EXPECT_EQ(peer.closeCodes().value(0), 1009);
    EXPECT_TRUE(logged("Realtime socket closed"));
}

INSTANTIATE_TEST_SUITE_P(Frames, RealtimeOversizeTest, ::testing::Bool(),
    [](const auto &info) { return info.param ? std::string("oneFrame") : std::string("manyFrames"); });
