// pelko-encode IN.wav OUT.opus: records a WAV file into an Ogg Opus file through the recording
// pipeline, in capture-sized blocks at the file's own rate and channel count.
#include "ToolSupport.h"
#include "audio/AudioFileRecordingPipeline.h"
#include "audio/OggOpusSampleWriter.h"
#include "platform/WavFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    constexpr const char *usage = "usage: pelko-encode IN.wav OUT.opus\n";
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Records a WAV file into an Ogg Opus file."));
    parser.addPositionalArgument(QStringLiteral("IN.wav"), QStringLiteral("The WAV file to record."));
    parser.addPositionalArgument(QStringLiteral("OUT.opus"), QStringLiteral("The Ogg Opus file to write."));
    if (const auto status = lirwen::parseToolArguments(parser, app.arguments(), usage))
        return *status;
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2)
        return lirwen::usageError(usage);
    QString readError;
    const auto wav = lirwen::WavFile::read(args[0], &readError);
    if (!wav) {
        err << "pelko-encode: cannot read " << args[0] << ": " << readError << "\n";
        return 1;
    }

    lirwen::AudioFileRecordingPipeline pipeline(std::make_unique<lirwen::OggOpusSampleWriter>());
    int failures = 0;
    pipeline.setOnError([&err, &failures](const lirwen::PlatformError &error) {
        err << "pelko-encode: " << error.localizedDescription << "\n";
        ++failures;
    });
    try {
        pipeline.start(args[1]);
        // Blocks of 50 ms, as capture delivers them, and never more than 4096 frames.
        const auto blockFrames = static_cast<size_t>(std::clamp(wav->sampleRate / 20.0, 1.0, 4096.0));
        const size_t step = blockFrames * wav->channelCount;
        for (size_t offset = 0; offset < wav->samples.size(); offset += step) {
            const size_t end = std::min(offset + step, wav->samples.size());
            lirwen::CaptureUnit::SampleBuffer block;
            block.samples.assign(
                wav->samples.begin() + static_cast<long>(offset), wav->samples.begin() + static_cast<long>(end));
            block.channelCount = wav->channelCount;
            block.frameCount = static_cast<quint32>((end - offset) / wav->channelCount);
            block.sampleRate = wav->sampleRate;
            pipeline.append(std::move(block));
        }
        pipeline.finish();
    } catch (const std::exception &error) {
        err << "pelko-encode: " << error.what() << "\n";
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
