// Release of the dictation shortcut to text in the field, through the whole road of the
// dictation harness: the controller, the paste engine and the history on the system clock, the
// real recording service (its recorder on the rig's manual clock, with 3 s of espeak-ng
// speech), the fake backend answering at once; live finish and upload, with 0 and 10,000
// stored dictations. The time is the program's own share: the total less the fixed pauses
// (the shortcut's 0.2 s pending-stop window after a release, the capsule's 50 ms dismissal;
// no Backspaces here, so no 15 ms pause) and the backend, which answers at once. Target: median own share under 50 ms
// with an empty history.
#include "platform/Clock.h"
#include "support/DictationHarness.h"
#include "support/RealisticHistory.h"
#include "support/RecordingAnalyticsClient.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using namespace lirwen;
using namespace std::chrono_literals;

constexpr int altR = 108; // the dictation shortcut of the default bindings
constexpr double speechSeconds = 3.0;
constexpr double fixedPausesMs = 200.0 + 50.0; // pending-stop window, capsule dismissal

QString speechFile()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString path = dir.filePath(QStringLiteral("speech.wav"));
        QProcess espeak;
        espeak.start(QStringLiteral("espeak-ng"),
            { QStringLiteral("-w"), path, QStringLiteral("Hello, this is a dictation of about three seconds.") });
        return espeak.waitForFinished(30000) && espeak.exitCode() == 0 ? path : QString();
    }();
    return file;
}

QJsonObject answer(const char *text)
{
    return { { "type", "result" }, { "transcript", text }, { "processedTranscript", text },
        { "transcriptionDuration", 0.5 }, { "processingDuration", 0.25 } };
}

struct Road {
    Road(bool upload, const DictationItemList &stored)
        : h(r, &SystemClock::shared(), stored)
    {
        r.peer.resultOnFinish = answer("Hello, this is a dictation.");
        r.backend.setReply(QStringLiteral("/process"), test::FakeReply::json(answer("Hello, this is an upload.")));
        if (upload)
            r.peer.refuseUpgrade(403);
        r.rig.capture->setAudioFromFile(speechFile());
        h.vm->setShortcutsEnabled(true);
        h.vm->installShortcutHandlers();
    }

    test::RecordingServiceRig r;
    test::RecordingAnalyticsClient analytics;
    test::DictationHarness h;
};

void BM_ReleaseToText(benchmark::State &state)
{
    const bool upload = state.range(0) == 1;
    const int storedCount = int(state.range(1));
    if (speechFile().isEmpty()) {
        state.SkipWithError("espeak-ng made no speech");
        return;
    }
    const DictationItemList stored
        = storedCount ? test::realisticHistory(SystemClock::shared().now(), storedCount) : DictationItemList();
    double total = 0, save = 0, own = 0;
    for (auto _ : state) {
        Road road(upload, stored);
        test::DictationHarness &h = road.h;
        const auto pressed = std::chrono::steady_clock::now();
        h.keySource.press(altR);
        if (!test::waitUntil(
                [&] { return h.vm->startSessionTask() && h.vm->startSessionTask()->isFinished() && h.vm->context(); },
                30'000)) {
            state.SkipWithError("the recording did not start");
            return;
        }
        road.r.rig.capture->playSeconds(speechSeconds);
        road.r.rig.clock.advance(std::chrono::milliseconds(int(speechSeconds * 1000)));
        if (!upload
            && !test::waitUntil([&] { return road.r.peer.receivedAudio().size() >= 3 * 32'000 - 6400; }, 30'000)) {
            state.SkipWithError("the audio did not reach the peer");
            return;
        }
        // A hold longer than the double-tap window, so the release stops at once.
        test::waitUntil([&] { return std::chrono::steady_clock::now() - pressed > 400ms; }, 2000);
        const qint64 savedBefore = h.storage.insertNanoseconds();
        const auto released = std::chrono::steady_clock::now();
        h.keySource.release(altR);
        if (!test::waitUntil([&] { return !h.fieldText.isEmpty(); }, 30'000)) {
            state.SkipWithError("no text reached the field");
            return;
        }
        const auto inField = std::chrono::steady_clock::now();
        const double totalMs = std::chrono::duration<double, std::milli>(inField - released).count();
        const double ownMs = totalMs - fixedPausesMs;
        total += totalMs;
        save += double(h.storage.insertNanoseconds() - savedBefore) / 1e6;
        own += ownMs;
        state.SetIterationTime(ownMs / 1000.0);
        test::waitUntil([&] { return h.vm->processingTask() && h.vm->processingTask()->isFinished(); }, 5000);
    }
    const double n = double(state.iterations());
    state.counters["total_ms"] = total / n;
    state.counters["fixed_pauses_ms"] = fixedPausesMs;
    state.counters["pending_row_save_ms"] = save / n;
    state.counters["own_share_ms"] = own / n;
}
BENCHMARK(BM_ReleaseToText)
    ->ArgNames({ "upload", "stored" })
    ->Args({ 0, 0 })
    ->Args({ 1, 0 })
    ->Args({ 0, test::storedDictations })
    ->Args({ 1, test::storedDictations })
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace
