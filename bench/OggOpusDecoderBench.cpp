// The whole preparation of a recording for playback (read, decode, WAV file, waveform), as a
// history row's player does it before sound starts, on recordings from our own writer: 30 s
// (target under 300 ms) and 300 s, the recording limit (target under 3 s, peak memory under
// 128 MB), reported as "peak_MB": the resident memory one preparation adds at its peak.
#include "audio/DictationAudioPlayer.h"
#include "audio/OggOpusSampleWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <malloc.h>
#include <map>

namespace {

using namespace lirwen;

// Speech-like test audio: a tone whose pitch and loudness wander, in pieces as capture gives them.
QString recordingOf(int seconds)
{
    static QTemporaryDir dir;
    static std::map<int, QString> made;
    if (auto it = made.find(seconds); it != made.end())
        return it->second;
    const QString path = dir.filePath(QStringLiteral("recording_%1.opus").arg(seconds));
    OggOpusSampleWriter writer;
    writer.start(path);
    std::vector<float> block(4800);
    double phase = 0.0;
    for (qint64 frame = 0; frame < qint64(seconds) * 48000; frame += qint64(block.size())) {
        for (size_t i = 0; i < block.size(); ++i) {
            const double t = double(frame + qint64(i)) / 48000.0;
            phase += 2.0 * M_PI * (180.0 + 60.0 * std::sin(t * 1.3)) / 48000.0;
            block[i] = float(0.3 * (0.6 + 0.4 * std::sin(t * 5.0)) * std::sin(phase));
        }
        writer.append(block, 1);
    }
    writer.finish();
    made.emplace(seconds, path);
    return path;
}

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
long statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)) + 1).trimmed().split(' ').first().toLong();
    return -1;
}

// The resident memory one preparation adds at its peak: freed memory goes back to the system
// first and the peak mark is reset (clear_refs 5), so earlier iterations do not hide it.
double peakMegabytesOfOnePreparation(const QString &path)
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1.0;
    clear.close();
    const long before = statusKilobytes("VmRSS:");
    {
        auto prepared = DictationAudioPlayer::loadPreparedAudio(path, true);
        benchmark::DoNotOptimize(prepared.wavData.constData());
    }
    return double(statusKilobytes("VmHWM:") - before) / 1024.0;
}

void BM_PrepareRecording(benchmark::State &state)
{
    const QString path = recordingOf(int(state.range(0)));
    for (auto _ : state) {
        auto prepared = DictationAudioPlayer::loadPreparedAudio(path, true);
        benchmark::DoNotOptimize(prepared.wavData.constData());
    }
    state.counters["peak_MB"] = peakMegabytesOfOnePreparation(path);
}

BENCHMARK(BM_PrepareRecording)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
