// The program's share of key release to text: stop to result on the live path, with the
// recorder rig after 30 s of audio and a peer that answers at once (target: median under
// 50 ms); and the inspection of a 300 s recording (target: under 5 ms).
#include "support/RecordingServiceRig.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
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

} // namespace
