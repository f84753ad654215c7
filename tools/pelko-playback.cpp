// pelko-playback FILE [--wav OUT] [--levels] [--play] [--sink NAME]
//
// Prepares a recording as a history row's player does and prints one JSON line:
// {"channelCount","sampleRate","sampleCount","decodedDuration"}, with "levels" (64) when asked.
// --wav writes the WAV bytes the player plays; --play plays them through the dictation player
// on the sound server's sink NAME (default: its default sink) and prints {"event":"finished"}
// at the end. On failure: {"error":"<message>"} and exit status 1.

#include "ToolSupport.h"
#include "audio/DictationAudioPlayer.h"
#include "platform/DesktopBackends.h"
#include "platform/StoredFile.h"
#include "platform/SystemVolume.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>

using namespace lirwen;

namespace {

int fail(const QString &message)
{
    printJSONLine({ { QStringLiteral("error"), message } });
    return 1;
}

QCoro::Task<int> play(const QString &path, const QString &sink)
{
    const std::unique_ptr<SystemVolume> volume = makeSystemVolume();
    auto sinkName = [sink, &volume] { return sink.isEmpty() ? volume->defaultOutputSink().value_or(QString()) : sink; };
    DictationAudioPlayer player(path, std::nullopt, 0.0, false, makeWavPlayers(sinkName));
    co_await player.togglePlayback();
    if (player.loadFailed())
        co_return fail(QStringLiteral("The recording could not be prepared for playback."));
    if (!player.isPlaying())
        co_return fail(QStringLiteral("Playback could not start."));
    while (player.isPlaying())
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    printJSONLine({ { QStringLiteral("event"), QStringLiteral("finished") } });
    co_return 0;
}

QCoro::Task<int> run(QStringList arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prepares and plays a recording as the history does."));
    parser.addHelpOption();
    const QCommandLineOption wavOption(
        QStringLiteral("wav"), QStringLiteral("Write the WAV file to OUT."), QStringLiteral("OUT"));
    const QCommandLineOption levelsOption(QStringLiteral("levels"), QStringLiteral("Print the 64 waveform levels."));
    const QCommandLineOption playOption(QStringLiteral("play"), QStringLiteral("Play the recording to its end."));
    const QCommandLineOption sinkOption(
        QStringLiteral("sink"), QStringLiteral("The sound server's sink to play on."), QStringLiteral("NAME"));
    parser.addOptions({ wavOption, levelsOption, playOption, sinkOption });
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("An Ogg Opus or WAV recording."));
    parser.process(arguments);
    if (parser.positionalArguments().size() != 1)
        co_return fail(QStringLiteral("Give exactly one recording."));
    const QString path = parser.positionalArguments().first();
    try {
        const PreparedDictationAudio prepared
            = DictationAudioPlayer::loadPreparedAudio(path, parser.isSet(levelsOption));
        QJsonObject line { { QStringLiteral("channelCount"), prepared.channelCount },
            { QStringLiteral("sampleRate"), prepared.sampleRate },
            { QStringLiteral("sampleCount"), double(prepared.sampleCount) },
            { QStringLiteral("decodedDuration"), prepared.decodedDuration.value_or(0.0) } };
        if (parser.isSet(levelsOption)) {
            QJsonArray levels;
            for (const float level : prepared.waveformLevels)
                levels.append(double(level));
            line.insert(QStringLiteral("levels"), levels);
        }
        if (parser.isSet(wavOption)) {
            const auto written
                = StoredFile::write(parser.value(wavOption), prepared.wavData, StoredFile::Access::Default);
            if (!written)
                co_return fail(QStringLiteral("Cannot write %1: %2").arg(parser.value(wavOption), written.error));
        }
        printJSONLine(line);
    } catch (const std::exception &error) {
        co_return fail(QString::fromUtf8(error.what()));
    }
    if (parser.isSet(playOption))
        co_return co_await play(path, parser.value(sinkOption));
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runToolTask(app, run);
}
