// CPU time of recording 60 s of speech (44.1 kHz stereo) through the recording pipeline,
// against opusenc on the same WAV at the same bitrate and complexity.
#include "audio/AudioFileRecordingPipeline.h"
#include "audio/OggOpusSampleWriter.h"
#include "platform/WavFile.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <opus.h>
#include <sys/resource.h>

namespace {

using namespace lirwen;

double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// 60 s of espeak-ng speech at 44.1 kHz stereo, made once.
struct Speech {
    QTemporaryDir dir;
    QString wavPath = dir.filePath(QStringLiteral("speech.wav"));
    std::optional<WavFile> wav;
    Speech()
    {
        const QString spoken = dir.filePath(QStringLiteral("spoken.wav"));
        QString text;
        for (int i = 0; i < 12; ++i)
            text += QStringLiteral("This is a dictation benchmark of the recording pipeline, sentence %1. ").arg(i);
        if (run(QStringLiteral("espeak-ng"), { QStringLiteral("-w"), spoken, text })
            && run(QStringLiteral("sox"),
                { spoken, QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2"),
                    wavPath, QStringLiteral("repeat"), QStringLiteral("10"), QStringLiteral("trim"),
                    QStringLiteral("0"), QStringLiteral("60") }))
            wav = WavFile::read(wavPath);
    }
};

Speech &speech()
{
    static Speech instance;
    return instance;
}

void BM_RecordingPipeline(benchmark::State &state)
{
    auto &input = speech();
    if (!input.wav) {
        state.SkipWithError("espeak-ng or sox is missing");
        return;
    }
    const QString out = input.dir.filePath(QStringLiteral("pipeline.opus"));
    for (auto _ : state) {
        const double before = cpuSeconds(RUSAGE_SELF);
        AudioFileRecordingPipeline pipeline(std::make_unique<OggOpusSampleWriter>());
        pipeline.start(out);
        const size_t step = 2205 * 2; // 50 ms capture blocks
        for (size_t offset = 0; offset < input.wav->samples.size(); offset += step) {
            const size_t end = std::min(offset + step, input.wav->samples.size());
            CaptureUnit::SampleBuffer block { { input.wav->samples.begin() + static_cast<long>(offset),
                                                  input.wav->samples.begin() + static_cast<long>(end) },
                static_cast<quint32>((end - offset) / 2), 2, 44100.0 };
            pipeline.append(std::move(block));
        }
        pipeline.finish();
        state.SetIterationTime(cpuSeconds(RUSAGE_SELF) - before);
    }
}
BENCHMARK(BM_RecordingPipeline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Opusenc(benchmark::State &state)
{
    auto &input = speech();
    if (!input.wav) {
        state.SkipWithError("espeak-ng or sox is missing");
        return;
    }
    // The recording encoder's settings: libopus defaults for 48 kHz mono VoIP.
    int error = 0;
    OpusEncoder *encoder = opus_encoder_create(48000, 1, OPUS_APPLICATION_VOIP, &error);
    opus_int32 complexity = 0;
    opus_encoder_ctl(encoder, OPUS_GET_COMPLEXITY(&complexity));
    opus_encoder_destroy(encoder);
    const opus_int32 bitrate = 60 * 48000 / 960 + 48000; // libopus's automatic rate for this stream
    state.counters["complexity"] = complexity;
    state.counters["kbps"] = bitrate / 1000.0;
    const QString out = input.dir.filePath(QStringLiteral("opusenc.opus"));
    for (auto _ : state) {
        const double before = cpuSeconds(RUSAGE_CHILDREN);
        if (!run(QStringLiteral("opusenc"),
                { QStringLiteral("--quiet"), QStringLiteral("--downmix-mono"), QStringLiteral("--bitrate"),
                    QString::number(bitrate / 1000.0), QStringLiteral("--comp"), QString::number(complexity),
                    QStringLiteral("--framesize"), QStringLiteral("20"), input.wavPath, out })) {
            state.SkipWithError("opusenc failed");
            return;
        }
        state.SetIterationTime(cpuSeconds(RUSAGE_CHILDREN) - before);
    }
}
BENCHMARK(BM_Opusenc)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
