// pelko-transcribe [--batch] [--mode dictation|assistant] FILE
//
// Streams a WAV or Ogg Opus file through the realtime transcription session in 100 ms slices
// at the pace of a microphone (with --batch: uploads it to "/process"), against the backend at
// API_BASE_URL with the bearer token from PELKO_ACCESS_TOKEN, and prints the result as one
// JSON object. On failure: the error's message on standard error and exit status 1.

#include "EnvironmentToken.h"
#include "ToolSupport.h"
#include "app/AppInfo.h"
#include "audio/OggOpusDecoder.h"
#include "audio/RealtimePCMEncoder.h"
#include "backend/APIConfiguration.h"
#include "backend/RealtimeRecordingTranscription.h"
#include "backend/RecordingAPIClient.h"
#include "platform/Clock.h"
#include "platform/WavFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoroTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>
#include <cstdio>

using namespace lirwen;

namespace {

// A WAV file through the platform reader, anything else through the recordings' decoder.
RealtimeAudioBuffer readAudio(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ToolError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    RealtimeAudioBuffer audio;
    if (!bytes.startsWith("OggS")) {
        QString error;
        auto wav = WavFile::read(path, &error);
        if (!wav)
            throw ToolError(QStringLiteral("Not a WAV file: %1").arg(error));
        audio.samples = std::move(wav->samples);
        audio.channelCount = wav->channelCount;
        audio.sampleRate = wav->sampleRate;
    } else {
        DecodedAudio decoded = OggOpusDecoder::decodeOggOpus(bytes);
        audio.samples = std::move(decoded.samples);
        audio.channelCount = quint32(decoded.channelCount);
        audio.sampleRate = decoded.sampleRate;
    }
    audio.frameCount = quint32(audio.samples.size() / audio.channelCount);
    return audio;
}

QCoro::Task<TranscriptionResult> streamFile(const RecordingAPIClient &client, const QString &path, RecordingMode mode)
{
    const RealtimeAudioBuffer audio = readAudio(path);
    RealtimeRecordingTranscription session(client, std::make_unique<RealtimePCMEncoder>(), SystemClock::shared());
    co_await session.start({});
    const quint32 sliceFrames = quint32(audio.sampleRate / 10);
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    for (quint32 first = 0; first < audio.frameCount; first += sliceFrames) {
        RealtimeAudioBuffer slice;
        slice.sampleRate = audio.sampleRate;
        slice.channelCount = audio.channelCount;
        slice.frameCount = std::min(sliceFrames, audio.frameCount - first);
        const auto begin = audio.samples.begin() + qsizetype(first) * audio.channelCount;
        slice.samples.assign(begin, begin + qsizetype(slice.frameCount) * audio.channelCount);
        session.appendAudio(slice);
        pace.start(100);
        co_await pace;
    }
    ProcessRealtimeFinishRequest finish;
    finish.mode = mode;
    co_return co_await session.finish(finish);
}

QCoro::Task<int> run(QStringList arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Transcribes an audio file through the Pelko backend."));
    parser.addHelpOption();
    const QCommandLineOption batch(QStringLiteral("batch"), QStringLiteral("Upload to /process instead of streaming."));
    const QCommandLineOption modeOption(QStringLiteral("mode"), QStringLiteral("dictation or assistant."),
        QStringLiteral("mode"), QStringLiteral("dictation"));
    parser.addOption(batch);
    parser.addOption(modeOption);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A WAV or Ogg Opus file."));
    parser.process(arguments);
    try {
        if (parser.positionalArguments().size() != 1)
            throw ToolError(QStringLiteral("Give exactly one audio file"));
        const auto mode = fromRawValue<RecordingMode>(parser.value(modeOption));
        if (!mode)
            throw ToolError(QStringLiteral("--mode must be dictation or assistant"));
        const auto base = APIConfiguration::configuredBaseURLString(std::nullopt, AppInfo::main());
        if (!base)
            throw ToolError(QString::fromLatin1(APIConfiguration::notConfiguredMessage));
        EnvironmentToken token;
        const RecordingAPIClient client(
            APIHTTPClient(*base, APIHTTPClient::sharedSession(), SystemClock::shared()), &token);
        const QString path = parser.positionalArguments().first();
        TranscriptionResult result;
        if (parser.isSet(batch)) {
            ProcessRecordingRequest request;
            request.audioFilePath = path;
            request.mode = *mode;
            result = co_await client.processRecording(request);
        } else {
            result = co_await streamFile(client, path, *mode);
        }
        printJSONLine(result.toJSON());
        co_return 0;
    } catch (const CancellationError &) {
        std::fputs("cancelled\n", stderr);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    co_return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runToolTask(app, run);
}
