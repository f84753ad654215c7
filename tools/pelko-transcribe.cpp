// pelko-transcribe [--batch] [--mode dictation|assistant] FILE
//
// Streams a WAV or Ogg Opus file through the realtime transcription session in 100 ms slices
// at the pace of a microphone (with --batch: uploads it to "/process"), against the backend at
// API_BASE_URL with the bearer token from PELKO_ACCESS_TOKEN, and prints the result as one
// JSON object. On failure: the error's message on standard error and exit status 1.

#include "EnvironmentToken.h"
#include "app/AppInfo.h"
#include "audio/RealtimePCMEncoder.h"
#include "backend/APIConfiguration.h"
#include "backend/RealtimeRecordingTranscription.h"
#include "backend/RecordingAPIClient.h"
#include "platform/Clock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoroTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>
#include <cstdio>
#include <ogg/ogg.h>
#include <opus/opus.h>

using namespace lirwen;

namespace {

class ToolError : public std::exception {
public:
    explicit ToolError(QString message)
        : m_message(message.toUtf8())
    {
    }
    const char *what() const noexcept override { return m_message.constData(); }

private:
    QByteArray m_message;
};

quint32 le32(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
        | quint32(quint8(b[at + 3])) << 24;
}

quint16 le16(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

// 16-bit integer or 32-bit float PCM in a RIFF WAVE file.
RealtimeAudioBuffer readWav(const QByteArray &bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        throw ToolError(QStringLiteral("Not a WAV file"));
    RealtimeAudioBuffer audio;
    int format = 0;
    int bits = 0;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = le32(bytes, at + 4);
        const qsizetype body = at + 8;
        if (body + size > bytes.size() && id != "data")
            break;
        if (id == "fmt " && size >= 16) {
            format = le16(bytes, body);
            audio.channelCount = le16(bytes, body + 2);
            audio.sampleRate = le32(bytes, body + 4);
            bits = le16(bytes, body + 14);
        } else if (id == "data") {
            const QByteArray data = bytes.mid(body, size);
            if (format == 1 && bits == 16) {
                for (qsizetype i = 0; i + 1 < data.size(); i += 2)
                    audio.samples.push_back(float(qint16(le16(data, i))) / 32768.0f);
            } else if (format == 3 && bits == 32) {
                for (qsizetype i = 0; i + 3 < data.size(); i += 4) {
                    const quint32 raw = le32(data, i);
                    float value;
                    std::memcpy(&value, &raw, sizeof value);
                    audio.samples.push_back(value);
                }
            } else {
                throw ToolError(QStringLiteral("Unsupported WAV sample format"));
            }
        }
        at = body + size + (size & 1);
    }
    if (audio.channelCount == 0 || audio.sampleRate <= 0)
        throw ToolError(QStringLiteral("WAV file without a format"));
    audio.frameCount = quint32(audio.samples.size() / audio.channelCount);
    return audio;
}

// Every packet of the first logical stream of an Ogg Opus file, decoded at 48 kHz.
RealtimeAudioBuffer readOggOpus(const QByteArray &bytes)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char *buffer = ogg_sync_buffer(&sync, long(bytes.size()));
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    ogg_sync_wrote(&sync, long(bytes.size()));
    ogg_stream_state stream;
    bool streamStarted = false;
    OpusDecoder *decoder = nullptr;
    int channels = 0;
    int preSkip = 0;
    qint64 packets = 0;
    RealtimeAudioBuffer audio;
    audio.sampleRate = 48000;
    ogg_page page;
    std::vector<float> pcm(5760 * 2);
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (!streamStarted) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamStarted = true;
        }
        if (ogg_stream_pagein(&stream, &page) != 0)
            continue;
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            const QByteArray data(reinterpret_cast<const char *>(packet.packet), qsizetype(packet.bytes));
            if (packets++ == 0) {
                if (!data.startsWith("OpusHead") || data.size() < 19)
                    throw ToolError(QStringLiteral("Not an Ogg Opus file"));
                channels = quint8(data[9]);
                preSkip = le16(data, 10);
                int error = 0;
                decoder = opus_decoder_create(48000, channels, &error);
                if (error != OPUS_OK)
                    throw ToolError(QStringLiteral("Cannot decode this Opus stream"));
                continue;
            }
            if (data.startsWith("OpusTags"))
                continue;
            const int frames = opus_decode_float(decoder, packet.packet, opus_int32(packet.bytes), pcm.data(), 5760, 0);
            if (frames > 0)
                audio.samples.insert(audio.samples.end(), pcm.begin(), pcm.begin() + frames * channels);
        }
    }
    if (decoder)
        opus_decoder_destroy(decoder);
    if (streamStarted)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    if (channels == 0)
        throw ToolError(QStringLiteral("Not an Ogg Opus file"));
    const size_t skip = std::min(audio.samples.size(), size_t(preSkip) * size_t(channels));
    audio.samples.erase(audio.samples.begin(), audio.samples.begin() + qsizetype(skip));
    audio.channelCount = quint32(channels);
    audio.frameCount = quint32(audio.samples.size() / size_t(channels));
    return audio;
}

RealtimeAudioBuffer readAudio(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ToolError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    return bytes.startsWith("OggS") ? readOggOpus(bytes) : readWav(bytes);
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
        const RecordingAPIClient client(APIHTTPClient(*base, APIHTTPClient::sharedSession()), &token);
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
        std::fputs(QJsonDocument(result.toJSON()).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputs("\n", stdout);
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
    int status = 1;
    QTimer::singleShot(0, &app, [&] {
        [](QStringList arguments, int &out) -> QCoro::Task<void> {
            out = co_await run(std::move(arguments));
            QCoreApplication::exit(out);
        }(app.arguments(), status);
    });
    app.exec();
    return status;
}
