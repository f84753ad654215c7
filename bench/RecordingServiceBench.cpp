// The program's share of key release to text: stop to result on the live path, with the
// recorder rig after 30 s of audio and a peer that answers at once (target: median under
// 50 ms); and the inspection of a 300 s recording (target: under 5 ms). And key press to the
// first frame at the recorder with the microphone access as the program asks it (the sound
// server's answer, read without waiting) beside the former check, which opened a capture
// stream on the default input first: the access adds nothing measurable to a start.
#include "platform/DesktopBackends.h"
#include "platform/MicrophoneAccess.h"
#include "support/RecordingServiceRig.h"
#include "support/TestEnvironment.h"

#include <QAudioSource>
#include <QCoreApplication>
#include <QMediaDevices>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using namespace lirwen;
using namespace std::chrono_literals;

void BM_StopToResult(benchmark::State &state)
{
    for (auto _ : state) {
        test::RecordingServiceRig r;
        r.peer.resultOnFinish = QJsonObject { { "type", "result" }, { "transcript", "hello there" },
            { "processedTranscript", "Hello there." }, { "transcriptionDuration", 0.5 },
            { "processingDuration", 0.25 } };
        test::runTask(r.service->startRecording());
        if (!r.service->realtimeTranscription()) {
            state.SkipWithError("no live session");
            return;
        }
        // 30 s of audio streamed during the recording: at the key release every whole chunk
        // (6400 bytes of 16 kHz PCM) has reached the peer and the send queue is idle.
        r.rig.capture->playSeconds(30.0);
        r.rig.clock.advance(1s);
        if (!test::waitUntil([&] { return r.peer.receivedAudio().size() >= 30 * 32'000 - 6400; }, 60'000)) {
            state.SkipWithError("the audio did not reach the peer");
            return;
        }
        test::waitUntil([] { return false; }, 200);
        const auto started = std::chrono::steady_clock::now();
        const RecordingSessionResult result = test::runTask(r.service->stopAndProcessRecording(AppContext {}));
        const auto ended = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(ended - started).count());
        benchmark::DoNotOptimize(result.processedTranscript);
    }
}
BENCHMARK(BM_StopToResult)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_InspectLongRecording(benchmark::State &state)
{
    test::RecorderRig rig;
    rig.recorder->startFileRecording();
    rig.capture->playSeconds(300.0);
    const std::optional<QString> file = rig.recorder->stopFileRecording();
    if (!file) {
        state.SkipWithError("no recording");
        return;
    }
    for (auto _ : state) {
        const auto figures = RecordingService::inspectAudioFile(*file);
        benchmark::DoNotOptimize(figures.fileDurationSeconds);
    }
    const auto figures = RecordingService::inspectAudioFile(*file);
    state.counters["file_seconds"] = figures.fileDurationSeconds.value_or(-1.0);
}
BENCHMARK(BM_InspectLongRecording)->Unit(benchmark::kMillisecond);

// The former check, for comparison: granted when the default input opened for capture.
class CaptureStreamCheck final : public MicrophoneAccess {
public:
    AudioAuthorizationStatus authorizationStatus() const override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return AudioAuthorizationStatus::Denied;
        QAudioFormat format;
        format.setSampleRate(48000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Float);
        QAudioSource source(device, format);
        const bool opened = source.start() != nullptr && source.error() == QAudio::NoError;
        source.stop();
        return opened ? AudioAuthorizationStatus::Authorized : AudioAuthorizationStatus::Denied;
    }
    QCoro::Task<bool> requestAccess() override
    {
        co_return authorizationStatus() == AudioAuthorizationStatus::Authorized;
    }
};

// Argument 0: the program's access; 1: the former capture-stream check.
void BM_StartToFirstFrame(benchmark::State &state)
{
    if (!qEnvironmentVariableIsSet("PELKO_TEST_PULSE")) {
        state.SkipWithError("needs the sound server of scripts/with-test-services.sh");
        return;
    }
    const std::unique_ptr<MicrophoneAccess> serverAnswer = makeMicrophoneAccess();
    CaptureStreamCheck captureStream;
    MicrophoneAccess &access = state.range(0) == 0 ? *serverAnswer : captureStream;
    for (auto _ : state) {
        test::RecordingServiceRig r(APIHTTPClient::defaultTimeout, &access);
        const auto pressed = std::chrono::steady_clock::now();
        test::runTask(r.service->startRecording());
        // The first block the capture unit gives reaches the recorder.
        if (!r.rig.capture->play(512)) {
            state.SkipWithError("the recorder did not start");
            return;
        }
        const auto firstFrame = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(firstFrame - pressed).count());
        r.service->cancelRecording();
    }
    state.SetLabel(state.range(0) == 0 ? "sound server's answer" : "capture stream opened first");
}
BENCHMARK(BM_StartToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace
