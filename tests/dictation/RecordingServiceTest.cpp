#include "dictation/RecordingService.h"

#include "audio/AudioFileInspector.h"
#include "audio/AudioServiceError.h"
#include "support/RecordingCrashReporter.h"
#include "support/RecordingServiceRig.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using namespace std::chrono_literals;
using test::RecordingServiceRig;

// How a start ended: the audio service's error is the one a start passes on.
using StartEnd = test::TaskOutcome<test::Done, AudioServiceError>;

QCoro::Task<StartEnd> endOf(QCoro::Task<void> task)
{
    return test::captureOutcome<AudioServiceError>(std::move(task));
}

class RecordingServiceTest : public ::testing::Test {
protected:
    StartEnd start(CancellationToken token = {})
    {
        return test::outcomeOf<AudioServiceError>(r.service->startRecording(token));
    }
    QList<double> speakers() { return r.volume.sinks[RecordingServiceRig::speakers].channels; }
    int linesContaining(const QString &text) const { return r.rig.linesContaining(text); }
    static bool closedGoingAway(const test::FakeRealtimePeer &peer, int connection)
    {
        return test::waitUntil([&] { return peer.closeCodes().value(connection) == 1001; });
    }

    RecordingServiceRig r;
};

TEST_F(RecordingServiceTest, StartsTheRecordingStreamsItLiveAndLowersTheVolume)
{
    QSignalSpy published(r.service.get(), &RecordingService::realtimeTranscriptionChanged);
    const StartEnd end = start();
    ASSERT_TRUE(end.value);
    EXPECT_TRUE(r.recorder->isRecording());
    ASSERT_TRUE(r.service->realtimeTranscription());
    EXPECT_EQ(r.service->realtimeTranscription(), r.sessions.value(0).lock());
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(speakers(), QList<double>({ 0.1, 0.1 }));
    EXPECT_EQ(linesContaining(QStringLiteral("Realtime Scribe session started")), 1);

    // The captured audio reaches the peer.
    r.rig.capture->playSeconds(0.5);
    EXPECT_TRUE(test::waitUntil([&] { return r.peer.receivedAudio().size() >= 6400; }));

    r.service->cancelRecording();
    EXPECT_FALSE(r.service->realtimeTranscription());
    EXPECT_EQ(published.count(), 2);
    EXPECT_TRUE(closedGoingAway(r.peer, 0));
    EXPECT_EQ(speakers(), QList<double>({ 0.5, 0.5 }));
    EXPECT_FALSE(r.recorder->isRecording());
    EXPECT_TRUE(r.recordingFiles().isEmpty());
}

TEST_F(RecordingServiceTest, WithoutTheLiveSessionTheRecordingGoesOn)
{
    for (const int status : { 401, 503 }) {
        r.peer.refuseUpgrade(status);
        const StartEnd end = start();
        EXPECT_TRUE(end.value) << status;
        EXPECT_TRUE(r.recorder->isRecording());
        EXPECT_FALSE(r.service->realtimeTranscription());
        EXPECT_EQ(speakers(), QList<double>({ 0.1, 0.1 }));
        r.service->cancelRecording();
    }
    EXPECT_EQ(linesContaining(QStringLiteral("Realtime Scribe unavailable; will fall back to batch /process")), 2);
    EXPECT_TRUE(r.peer.frames().isEmpty());
}

TEST_F(RecordingServiceTest, ASocketClosedMidRecordingLeavesTheRecordingRunning)
{
    ASSERT_TRUE(start().value);
    r.peer.closeConnection(1011);
    r.rig.capture->playSeconds(0.5);
    test::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(r.recorder->isRecording());
    EXPECT_EQ(speakers(), QList<double>({ 0.1, 0.1 }));
    r.service->cancelRecording();
    EXPECT_EQ(speakers(), QList<double>({ 0.5, 0.5 }));
    EXPECT_TRUE(r.recordingFiles().isEmpty());
}

TEST_F(RecordingServiceTest, AMissingReadyAlsoFallsBackWhenTheRequestTimesOut)
{
    r.peer.readyOnStart = false;
    auto task = endOf(r.service->startRecording());
    ASSERT_TRUE(test::waitUntil([&] { return !r.peer.frames(QStringLiteral("start")).isEmpty(); }));
    r.rig.clock.advance(APIHTTPClient::defaultTimeout + 1s);
    const StartEnd end = test::runTask(std::move(task));
    EXPECT_TRUE(end.value);
    EXPECT_FALSE(r.service->realtimeTranscription());
    EXPECT_EQ(linesContaining(QStringLiteral("will fall back")), 1);
    EXPECT_TRUE(closedGoingAway(r.peer, 0));
    r.service->cancelRecording();
}

TEST_F(RecordingServiceTest, ARefusedMicrophoneLowersNothingAndLeavesNoFile)
{
    r.microphone.status = AudioAuthorizationStatus::Denied;
    const StartEnd end = start();
    ASSERT_TRUE(end.error);
    EXPECT_EQ(end.error->kind(), AudioServiceError::Kind::NotAuthorized);
    EXPECT_TRUE(r.volume.writes.isEmpty());
    EXPECT_FALSE(r.service->realtimeTranscription());
    for (const auto &session : r.sessions)
        EXPECT_FALSE(session.lock() && session.lock()->isConnected());
    EXPECT_TRUE(r.recordingFiles().isEmpty());
    EXPECT_FALSE(r.ducker.isDucking());
}

TEST_F(RecordingServiceTest, TheStartFrameCarriesTheDictionaryUpTo200Entries)
{
    ASSERT_TRUE(start().value);
    const QJsonObject empty = r.peer.frames(QStringLiteral("start")).value(0);
    // The wire format always has a vocabulary array; an empty dictionary leaves it empty.
    EXPECT_EQ(empty.value(QStringLiteral("vocabulary")).toArray(), QJsonArray());
    EXPECT_FALSE(empty.contains(QStringLiteral("replacements")));
    r.service->cancelRecording();

    QList<VocabularyTerm> terms;
    for (int i = 0; i < 250; ++i)
        terms.append(
            { QUuid::createUuid(), i == 0 ? QStringLiteral("  ") : QStringLiteral("term %1").arg(i), false, {} });
    r.dictionary.setVocabularyTerms(terms);
    r.dictionary.setReplacementRules({ { QUuid::createUuid(), QStringLiteral("pelco"), QStringLiteral("Pelko"), {} } });
    ASSERT_TRUE(start().value);
    const QJsonObject full = r.peer.frames(QStringLiteral("start")).value(1);
    const QJsonArray vocabulary = full.value(QStringLiteral("vocabulary")).toArray();
    ASSERT_EQ(vocabulary.size(), 200);
    EXPECT_EQ(vocabulary.first().toString(), QStringLiteral("term 1"));
    EXPECT_EQ(vocabulary.last().toString(), QStringLiteral("term 200"));
    EXPECT_EQ(full.value(QStringLiteral("replacements")).toArray().size(), 1);
    r.service->cancelRecording();
}

TEST_F(RecordingServiceTest, CancelWithNothingRunningIsHarmless)
{
    r.service->cancelRecording();
    r.service->cancelRecording();
    EXPECT_TRUE(r.volume.writes.isEmpty());
    EXPECT_FALSE(r.recorder->isRecording());
}

TEST_F(RecordingServiceTest, TheHoldDownHintCountStopsAtThree)
{
    QList<qint64> counts;
    for (int i = 0; i < 5; ++i) {
        r.service->incrementHoldDownHintCount();
        counts.append(r.rig.defaults.integerValue(RecordingService::holdDownHintCountKey).value_or(-1));
    }
    EXPECT_EQ(counts, QList<qint64>({ 1, 2, 3, 3, 3 }));
}

// Cancellation while the start is still connecting: the start ends with CancellationError and
// leaves nothing behind, whether the token or cancelRecording() stopped it.
class StartCancellationTest : public RecordingServiceTest, public ::testing::WithParamInterface<bool> { };

TEST_P(StartCancellationTest, UndoesTheStartWhileItConnects)
{
    const bool byToken = GetParam();
    r.peer.readyOnStart = false;
    CancellationToken token;
    auto task = endOf(r.service->startRecording(token));
    ASSERT_TRUE(test::waitUntil([&] { return !r.peer.frames(QStringLiteral("start")).isEmpty(); }));
    EXPECT_TRUE(r.recorder->isRecording());
    EXPECT_EQ(speakers(), QList<double>({ 0.1, 0.1 }));
    if (byToken)
        token.cancel();
    else
        r.service->cancelRecording();
    const StartEnd end = test::runTask(std::move(task));
    EXPECT_TRUE(end.cancelled);
    EXPECT_FALSE(r.service->realtimeTranscription());
    EXPECT_TRUE(closedGoingAway(r.peer, 0));
    EXPECT_EQ(speakers(), QList<double>({ 0.5, 0.5 }));
    EXPECT_FALSE(r.recorder->isRecording());
    EXPECT_TRUE(r.recordingFiles().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, StartCancellationTest, ::testing::Values(true, false),
    [](const auto &info) { return info.param ? std::string("token") : std::string("cancelRecording"); });

TEST_F(RecordingServiceTest, AReadyAfterTheCancelPublishesNothing)
{
    r.peer.readyDelay = 300ms;
    auto task = endOf(r.service->startRecording());
    ASSERT_TRUE(test::waitUntil([&] { return !r.peer.frames(QStringLiteral("start")).isEmpty(); }));
    r.service->cancelRecording();
    EXPECT_TRUE(test::runTask(std::move(task)).cancelled);
    test::waitUntil([] { return false; }, 500); // the ready, had it been sent
    EXPECT_FALSE(r.service->realtimeTranscription());
    EXPECT_TRUE(closedGoingAway(r.peer, 0));
    EXPECT_FALSE(r.recorder->isRecording());
}

TEST_F(RecordingServiceTest, ALeftoverLiveSessionEndsAtTheNextStart)
{
    ASSERT_TRUE(start().value);
    const auto first = r.service->realtimeTranscription();
    r.service->audioService().stopRecording(); // a stop that left its session behind
    ASSERT_TRUE(start().value);
    EXPECT_TRUE(closedGoingAway(r.peer, 0));
    ASSERT_TRUE(r.service->realtimeTranscription());
    EXPECT_NE(r.service->realtimeTranscription(), first);
    EXPECT_TRUE(r.service->realtimeTranscription()->isConnected());
    r.service->cancelRecording();
}

TEST_F(RecordingServiceTest, TheInFlightFinishIsCancelledAndCleared)
{
    ASSERT_TRUE(start().value);
    QSignalSpy changed(r.service.get(), &RecordingService::inFlightRealtimeFinishChanged);
    r.service->setInFlightRealtimeFinish(r.service->realtimeTranscription());
    r.service->setInFlightRealtimeFinish(r.service->realtimeTranscription());
    EXPECT_EQ(changed.count(), 1);
    r.service->cancelRecording();
    EXPECT_FALSE(r.service->inFlightRealtimeFinish());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(RecordingServiceTest, DestroyingTheServiceRestoresTheVolumeAndEndsTheSession)
{
    ASSERT_TRUE(start().value);
    r.service.reset();
    EXPECT_EQ(speakers(), QList<double>({ 0.5, 0.5 }));
    EXPECT_TRUE(closedGoingAway(r.peer, 0));
}

TEST(RecordingServiceInspectionTest, AFileThatCannotBeReadIsReportedOnce)
{
    test::RecordingCrashReporter reporter;
    QTemporaryDir dir;
    const auto missing = RecordingService::inspectAudioFile(dir.filePath(QStringLiteral("gone.opus")));
    EXPECT_FALSE(missing.fileReadable);
    EXPECT_FALSE(missing.fileSizeBytes);
    EXPECT_FALSE(missing.fileDurationSeconds);
    ASSERT_EQ(reporter.events().size(), 1);
    const auto event = reporter.events().first();
    EXPECT_EQ(event.scope.tags.at(QStringLiteral("recording_stage")), QStringLiteral("inspect_audio_file"));
    EXPECT_EQ(event.scope.tags.at(QStringLiteral("error_area")), QStringLiteral("recording_service"));
    EXPECT_EQ(
        event.scope.tags.at(QStringLiteral("recording_error_type")), QStringLiteral("AudioFileInspector.notFound"));
    EXPECT_EQ(event.scope.extras.value(QStringLiteral("error_domain")).toString(), AudioFileInspector::errorDomain);

    const QString empty = dir.filePath(QStringLiteral("empty.opus"));
    test::writeFile(empty, {});
    const auto zero = RecordingService::inspectAudioFile(empty);
    EXPECT_FALSE(zero.fileReadable);
    EXPECT_EQ(zero.fileSizeBytes, 0);
    EXPECT_EQ(reporter.events().size(), 2);
}

} // namespace
} // namespace lirwen
