#include "audio/AudioService.h"

#include "audio/AudioServiceError.h"
#include "support/FakeMicrophoneAccess.h"
#include "support/RecorderRig.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using namespace std::chrono_literals;
using Status = AudioAuthorizationStatus;

// A recorder whose state the test sets; its duration follows the manual clock.
class ScriptedRecording final : public AudioRecording {
public:
    explicit ScriptedRecording(test::ManualClock &clock)
        : m_clock(clock)
    {
    }

    bool startSucceeds = true;
    float level = -160.0f;
    bool paused = false;
    int stops = 0;

    bool isRecording() const override { return m_recording; }
    double lastRecordingDuration() const override { return 0.0; }
    double currentRecordingDuration() const override
    {
        return m_recording ? std::chrono::duration<double>(m_clock.monotonicNow() - m_startedAt).count() : 0.0;
    }
    std::optional<QString> recordingFileURL() const override { return QStringLiteral("/tmp/r.opus"); }
    float currentAudioLevel() const override { return level; }
    bool isPaused() const override { return paused; }
    void startFileRecording() override
    {
        if (!startSucceeds)
            return;
        m_startedAt = m_clock.monotonicNow();
        setRecording(true);
    }
    std::optional<QString> stopFileRecording() override
    {
        ++stops;
        if (!m_recording)
            return std::nullopt;
        setRecording(false);
        return QStringLiteral("/tmp/r.opus");
    }
    void cancelFileRecording() override { setRecording(false); }
    void resetAudioLevel() override { level = -160.0f; }

private:
    void setRecording(bool value)
    {
        m_recording = value;
        emit isRecordingChanged(value);
    }
    test::ManualClock &m_clock;
    bool m_recording = false;
    Duration m_startedAt {};
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class AudioServiceTest : public ::testing::Test {
protected:
    AudioServiceTest()
    {
        auto recording = std::make_unique<ScriptedRecording>(m_clock);
        m_recording = recording.get();
        m_service = std::make_unique<AudioService>(std::move(recording), m_access, m_clock);
        settle();
    }
    void start()
    {
        test::runTask(m_service->startRecording());
        settle();
    }
    QList<double> levels(double newest) const
    {
        QList<double> expected(9, 0.0);
        expected.append(newest);
        return expected;
    }

    test::ManualClock m_clock;
    test::FakeMicrophoneAccess m_access;
    test::RecordingSystemLog m_log;
    ScriptedRecording *m_recording = nullptr;
    std::unique_ptr<AudioService> m_service;
};

TEST(AudioServiceLevelTest, MapsMinusSixtyToZeroDecibelsOntoZeroToOne)
{
    const std::pair<float, double> cases[] = { { -60.0f, 0.0 }, { -30.0f, 0.5 }, { -15.0f, 0.75 }, { 0.0f, 1.0 },
        { 3.0f, 1.0 }, { -160.0f, 0.0 }, { -60.5f, 0.0 } };
    for (const auto &[decibels, expected] : cases)
        EXPECT_DOUBLE_EQ(AudioService::normalizedLevel(decibels), expected) << decibels;
}

TEST_F(AudioServiceTest, KeepsTheTenLatestLevelsWhileRecording)
{
    m_recording->level = -30.0f;
    start();
    EXPECT_TRUE(m_service->isRecording());
    EXPECT_EQ(m_service->audioLevels(), levels(0.5)); // one fresh value at once
    m_recording->level = 0.0f;
    QList<double> seen;
    m_service->setAudioLevelsDidUpdate([&seen](const QList<double> &l) { seen = l; });
    m_clock.advance(50ms);
    EXPECT_EQ(m_service->audioLevels().size(), 10);
    EXPECT_EQ(m_service->audioLevels().last(), 1.0);
    EXPECT_EQ(m_service->audioLevels().at(8), 0.5);
    EXPECT_EQ(seen, m_service->audioLevels());
    m_clock.advance(500ms);
    EXPECT_EQ(m_service->audioLevels(), QList<double>(10, 1.0));
    EXPECT_EQ(m_service->stopRecording(), QStringLiteral("/tmp/r.opus"));
    EXPECT_FALSE(m_service->isRecording());
    settle();
    EXPECT_EQ(m_service->audioLevels(), QList<double>(10, 0.0));
    EXPECT_TRUE(m_log.contains(QStringLiteral("Stopping audio level monitoring")));
}

TEST_F(AudioServiceTest, ASecondTrueLeavesTheRunningLevelTimerAlone)
{
    start();
    emit m_recording->isRecordingChanged(true);
    settle();
    int starts = 0;
    for (const auto &line : m_log.lines())
        starts += line.text.contains(QStringLiteral("Starting audio level monitoring")) ? 1 : 0;
    EXPECT_EQ(starts, 1);
}

TEST_F(AudioServiceTest, CountsDownFromTwoHundredSeventySecondsAndStopsAtTheLimit)
{
    QList<RecordingLimitState> states;
    QObject::connect(m_service.get(), &AudioService::recordingLimitStateChanged,
        [&] { states.append(m_service->recordingLimitState()); });
    start();
    m_clock.advance(269s);
    EXPECT_EQ(m_service->recordingLimitState(), RecordingLimitState::normal());
    m_clock.advance(1s);
    EXPECT_EQ(m_service->recordingLimitState(), RecordingLimitState::approachingLimit(30));
    EXPECT_TRUE(m_log.contains(
        QStringLiteral("Max recording duration approaching, starting countdown elapsed_s=270.0 max_s=300.0")));
    m_clock.advance(29s);
    EXPECT_EQ(m_service->recordingLimitState(), RecordingLimitState::approachingLimit(1));
    EXPECT_TRUE(m_service->isRecording());
    m_clock.advance(1s); // the clock delivers the recorder's queued false at once
    EXPECT_FALSE(m_service->isRecording());
    EXPECT_EQ(m_recording->stops, 1);
    settle(); // back to normal for the next recording
    EXPECT_EQ(m_service->recordingLimitState(), RecordingLimitState::normal());

    ASSERT_EQ(states.size(), 32);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(states[i], RecordingLimitState::approachingLimit(30 - i));
    EXPECT_EQ(states[30], RecordingLimitState::stoppedAtLimit());
    EXPECT_EQ(states[31], RecordingLimitState::normal());
}

TEST_F(AudioServiceTest, APausedRecorderHoldsTheLimitCheckAndTheCountdown)
{
    start();
    m_recording->paused = true;
    m_clock.advance(280s);
    EXPECT_EQ(m_service->recordingLimitState(), RecordingLimitState::normal());
    m_recording->paused = false;
    m_clock.advance(1s);
    m_clock.advance(5s);
    EXPECT_EQ(m_service->recordingLimitState(), RecordingLimitState::approachingLimit(25));
    m_recording->paused = true;
    m_clock.advance(60s);
    EXPECT_EQ(m_service->recordingLimitState(), RecordingLimitState::approachingLimit(25));
    EXPECT_TRUE(m_service->isRecording());
}

TEST_F(AudioServiceTest, StoppingDuringTheCountdownReturnsToNormal)
{
    start();
    m_clock.advance(275s);
    EXPECT_EQ(m_service->recordingLimitState().state, RecordingLimitState::Case::ApproachingLimit);
    m_service->stopRecording();
    EXPECT_FALSE(m_service->isRecording());
    settle();
    EXPECT_EQ(m_service->recordingLimitState(), RecordingLimitState::normal());
    m_clock.advance(60s);
    EXPECT_EQ(m_recording->stops, 1);
    EXPECT_EQ(m_service->recordingLimitState(), RecordingLimitState::normal());
}

TEST_F(AudioServiceTest, ACountdownThatEndsAfterTheUsersStopStopsNothing)
{
    start();
    m_clock.advance(299s);
    m_service->stopRecording(); // the recorder's false is not delivered yet
    m_clock.advance(1s);
    EXPECT_EQ(m_recording->stops, 1);
    EXPECT_NE(m_service->recordingLimitState(), RecordingLimitState::stoppedAtLimit());
}

struct AccessCase {
    Status status;
    bool expected;
    int requests;
};

class AudioServiceAccessTest : public AudioServiceTest, public ::testing::WithParamInterface<AccessCase> { };

TEST_P(AudioServiceAccessTest, AsksOnlyWhenNotDetermined)
{
    m_access.status = GetParam().status;
    m_access.answer = true;
    EXPECT_EQ(test::runTask(m_service->requestMicrophoneAccess()), GetParam().expected);
    EXPECT_EQ(m_access.requests, GetParam().requests);
}

INSTANTIATE_TEST_SUITE_P(Statuses, AudioServiceAccessTest,
    ::testing::Values(AccessCase { Status::Authorized, true, 0 }, AccessCase { Status::Denied, false, 0 },
        AccessCase { Status::Restricted, false, 0 }, AccessCase { Status::NotDetermined, true, 1 }));

// The error is caught inside a task: a task that throws before it ever suspends hangs waitFor.
QCoro::Task<QString> startFailureTask(AudioService &service)
{
    try {
        co_await service.startRecording();
    } catch (const AudioServiceError &error) {
        co_return error.message();
    }
    co_return QString();
}

QString startFailure(AudioService &service)
{
    return test::runTask(startFailureTask(service));
}

TEST_F(AudioServiceTest, RefusedAccessOrAFailedRecorderStartThrow)
{
    m_access.status = Status::Denied;
    EXPECT_EQ(startFailure(*m_service), QStringLiteral("Microphone access is not authorized"));
    EXPECT_EQ(m_service->authorizationStatus(), Status::Denied);
    EXPECT_FALSE(m_recording->isRecording());

    m_access.status = Status::Authorized;
    m_recording->startSucceeds = false;
    EXPECT_EQ(startFailure(*m_service), QStringLiteral("Failed to start recording"));
    EXPECT_EQ(m_service->authorizationStatus(), Status::Authorized);
}

TEST_F(AudioServiceTest, UnchangedValuesNotifyNobody)
{
    QSignalSpy recording(m_service.get(), &AudioService::isRecordingChanged);
    QSignalSpy limit(m_service.get(), &AudioService::recordingLimitStateChanged);
    m_service->stopRecording();
    emit m_recording->isRecordingChanged(false);
    settle();
    EXPECT_EQ(recording.count(), 0);
    EXPECT_EQ(limit.count(), 0);
}

// With the real recorder: a false that arrives after the next start keeps the level timer.
TEST(AudioServiceWithRecorderTest, AFalseDeliveredAfterARestartKeepsMonitoring)
{
    test::RecorderRig rig;
    test::FakeMicrophoneAccess access;
    auto recorder = std::move(rig.recorder);
    auto *raw = recorder.get();
    AudioService service(std::move(recorder), access, rig.clock);
    settle();
    test::runTask(service.startRecording());
    settle();
    rig.capture->playSeconds(0.1);
    settle();
    rig.clock.advance(50ms);
    ASSERT_GT(service.audioLevels().last(), 0.0);
    raw->stopFileRecording();
    raw->startFileRecording(); // before the false is delivered
    ASSERT_TRUE(raw->isRecording());
    settle();
    EXPECT_TRUE(service.isRecording());
    EXPECT_EQ(service.audioLevels(), QList<double>(10, 0.0));
    EXPECT_FALSE(rig.log.contains(QStringLiteral("Stopping audio level monitoring")));
    rig.capture->playSeconds(0.1);
    settle();
    rig.clock.advance(50ms);
    EXPECT_GT(service.audioLevels().last(), 0.0);
    EXPECT_EQ(service.recordingLimitState(), RecordingLimitState::normal());
    rig.clock.advance(270s);
    EXPECT_EQ(service.recordingLimitState(), RecordingLimitState::approachingLimit(30));
    raw->stopFileRecording();
    settle();
}

} // namespace
} // namespace lirwen
