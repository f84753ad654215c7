// The cost of logging: one call on the caller's thread while the file sink is on (the file
// write happens on the sink's worker), and how many lines a second the sink writes to disk.
#include "platform/FileLogSink.h"
#include "platform/Log.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace lirwen;

namespace {

// Takes every line and keeps none, so the caller's cost is the facade's own.
class DiscardingSystemLog final : public SystemLog {
public:
    bool isEnabled(LogType) const override { return true; }
    void write(LogType, const QString &, const QString &, const QString &line) override
    {
        benchmark::DoNotOptimize(line.size());
    }
};

FileLogSink::Config configIn(const QTemporaryDir &dir)
{
    return { dir.path(), QStringLiteral("pelko.log"), 2'000'000, 5 };
}

const QString message = QStringLiteral("Selected input device");
const QString category = QStringLiteral("audio");
const LogMetadata metadata { { QStringLiteral("device_name"), QStringLiteral("USB Microphone") },
    { QStringLiteral("user_id"), LogValue::secret(QStringLiteral("1234")) } };

// arg 0: a discarding system log; arg 1: the real syslog(3).
void BM_LogCallWithFileSink(benchmark::State &state)
{
    DiscardingSystemLog discarding;
    Log::setSystemLog(state.range(0) == 0 ? &discarding : nullptr);
    QTemporaryDir dir;
    FileLogSink sink(configIn(dir));
    Log::setFileSink(&sink);
    for (auto _ : state)
        Log::info("selectDevice(_:)", message, category, metadata);
    // Timing has stopped with the loop: draining the backlog is not counted.
    Log::setFileSink(nullptr);
    sink.flush();
    Log::setSystemLog(nullptr);
}
// A fixed count per run keeps the worker's backlog bounded; the median of the runs is the figure.
BENCHMARK(BM_LogCallWithFileSink)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(100'000)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kNanosecond);

void BM_EncodeRecord(benchmark::State &state)
{
    const LogFileEvent event { QDateTime::currentDateTimeUtc(), QStringLiteral("info"), category,
        QStringLiteral("[AudioInputDeviceManager] [selectDevice(_:)]"),
        message + QString::fromUtf8(" — Grüße \"quoted\"\n"), Log::fileMetadata(metadata) };
    for (auto _ : state)
        benchmark::DoNotOptimize(FileLogSink::encode(event));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeRecord);

// Lines a second from handing a record to the sink until it is on disk, rotation included.
void BM_SinkLinesPerSecond(benchmark::State &state)
{
    QTemporaryDir dir;
    FileLogSink sink(configIn(dir));
    const LogFileEvent event { QDateTime::currentDateTimeUtc(), QStringLiteral("info"), category,
        QStringLiteral("[AudioInputDeviceManager] [selectDevice(_:)]"), message, Log::fileMetadata(metadata) };
    constexpr int linesPerBatch = 10'000;
    for (auto _ : state) {
        for (int i = 0; i < linesPerBatch; ++i)
            sink.enqueue(event);
        sink.flush();
    }
    state.SetItemsProcessed(state.iterations() * linesPerBatch);
}
BENCHMARK(BM_SinkLinesPerSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
