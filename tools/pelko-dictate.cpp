// pelko-dictate [--feature NAME]... [--cancel-after S]
//
// Starts a dictation on the real stack (the stored settings, dictionary and knowledge, the
// effective input device, the system volume, the file log) against the backend at
// API_BASE_URL with the bearer token from PELKO_ACCESS_TOKEN. Commands come one a line on
// standard input ("cancel"); SIGINT and SIGTERM cancel too. Prints one compact JSON object a
// line: {"event":"started","realtime":true|false}, {"event":"cancelled"},
// {"event":"error","error":"<case>","message":"<text>"}. Exit status: 0 a result, 1 an
// error, 2 wrong usage, 3 cancelled.

#include "EnvironmentToken.h"
#include "ToolSupport.h"
#include "account/FeatureFlagProviding.h"
#include "app/AppInfo.h"
#include "app/SpeechLanguageSettings.h"
#include "audio/AudioInputDeviceManager.h"
#include "audio/AudioRecorder.h"
#include "audio/AudioService.h"
#include "audio/RealtimePCMEncoder.h"
#include "audio/SystemVolumeDucker.h"
#include "backend/APIConfiguration.h"
#include "backend/RealtimeRecordingTranscription.h"
#include "dictation/RecordingService.h"
#include "dictionary/DictionaryStore.h"
#include "dictionary/KnowledgeStore.h"
#include "platform/AppFolders.h"
#include "platform/Env.h"
#include "platform/FileLogSink.h"
#include "platform/IcuLocaleServices.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/PulseAudioDeviceList.h"
#include "platform/PulseAudioSystemVolume.h"
#include "platform/QtCaptureUnit.h"
#include "platform/QtMicrophoneAccess.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

using namespace lirwen;

namespace {

int g_signalPipe[2] = { -1, -1 };

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

class ToolFeatures final : public FeatureFlagProviding {
public:
    explicit ToolFeatures(std::set<FeatureFlag> flags)
        : m_flags(std::move(flags))
    {
    }
    bool hasFeatureFlag(FeatureFlag flag) const override { return m_flags.contains(flag); }

private:
    std::set<FeatureFlag> m_flags;
};

// Where a cancel comes from: a "cancel" line, a signal or the --cancel-after timer.
class Commands final : public QObject {
    Q_OBJECT
public:
    Commands()
        : m_input(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_input, &QSocketNotifier::activated, this, &Commands::readInput);
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
            m_signals = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
            connect(m_signals.get(), &QSocketNotifier::activated, this, [this] {
                char byte;
                [[maybe_unused]] const auto read = ::read(g_signalPipe[0], &byte, 1);
                requestCancel();
            });
            std::signal(SIGINT, onSignal);
            std::signal(SIGTERM, onSignal);
        }
    }

    bool cancelRequested() const { return m_cancelRequested; }
    void requestCancel()
    {
        if (m_cancelRequested)
            return;
        m_cancelRequested = true;
        emit cancel();
    }

signals:
    void cancel();

private:
    void readInput()
    {
        char chunk[512];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            m_input.setEnabled(false); // no more commands; signals and the timer still count
            return;
        }
        m_pending.append(chunk, qsizetype(n));
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end).trimmed();
            m_pending.remove(0, end + 1);
            if (line == "cancel")
                requestCancel();
            else if (!line.isEmpty())
                std::fprintf(stderr, "unknown command: %s\n", line.constData());
        }
    }

    QSocketNotifier m_input;
    std::unique_ptr<QSocketNotifier> m_signals;
    QByteArray m_pending;
    bool m_cancelRequested = false;
};

QCoro::Task<int> run(QStringList arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Starts and cancels a Pelko dictation."));
    parser.addHelpOption();
    const QCommandLineOption featureOption(
        QStringLiteral("feature"), QStringLiteral("Grant a feature flag (repeatable)."), QStringLiteral("NAME"));
    const QCommandLineOption cancelAfterOption(
        QStringLiteral("cancel-after"), QStringLiteral("Cancel after S seconds."), QStringLiteral("S"));
    parser.addOption(featureOption);
    parser.addOption(cancelAfterOption);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        co_return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        co_return 0;
    }
    std::set<FeatureFlag> flags;
    for (const QString &name : parser.values(featureOption)) {
        const auto flag = fromRawValue<FeatureFlag>(name);
        if (!flag) {
            std::fprintf(stderr, "unknown feature: %s\n", qPrintable(name));
            co_return 2;
        }
        flags.insert(*flag);
    }
    std::optional<double> cancelAfter;
    if (parser.isSet(cancelAfterOption)) {
        bool ok = false;
        cancelAfter = parser.value(cancelAfterOption).toDouble(&ok);
        if (!ok || !std::isfinite(*cancelAfter) || *cancelAfter < 0) {
            std::fputs("--cancel-after takes a number of seconds\n", stderr);
            co_return 2;
        }
    }
    const auto base = APIConfiguration::configuredBaseURLString(std::nullopt, AppInfo::main());
    if (!base) {
        std::fprintf(stderr, "%s\n", APIConfiguration::notConfiguredMessage);
        co_return 2;
    }

    Log::ensureFileSink();
    const AppFolders folders = AppFolders::current();
    Clock &clock = SystemClock::shared();
    JsonFileUserDefaults defaults(QDir(folders.config()).filePath(QStringLiteral("settings.json")));
    NotificationCenter center;
    PulseAudioDeviceList devices(center);
    AudioInputDeviceManager manager(devices, center, defaults);
    QtMicrophoneAccess microphone(devices);
    auto recorder = std::make_unique<AudioRecorder>(
        manager, RecordingFileLocator(folders, clock), [] { return std::make_unique<QtCaptureUnit>(); }, clock, center);
    auto audio = std::make_unique<AudioService>(std::move(recorder), microphone, clock);
    DictionaryStore dictionary(folders, clock);
    dictionary.load();
    KnowledgeStore knowledge(defaults);
    knowledge.loadEntries();
    IcuLocaleServices locales(ProcessEnv::shared());
    SpeechLanguageSettings languages(locales);
    PulseAudioSystemVolume volume;
    SystemVolumeDucker ducker(
        volume, defaults, QDir(folders.applicationSupport()).filePath(SystemVolumeDucker::stateFileName));
    ducker.recoverAfterCrash();
    EnvironmentToken token;
    ToolFeatures features(std::move(flags));
    RecordingService service(
        std::move(audio), RecordingAPIClient(APIHTTPClient(*base, APIHTTPClient::sharedSession()), &token),
        [&clock](const RecordingAPIClient &client) {
            return std::make_shared<RealtimeRecordingTranscription>(
                client, std::make_unique<RealtimePCMEncoder>(), clock);
        },
        features, dictionary, knowledge, defaults, languages, ducker, clock);

    Commands commands;
    QObject::connect(&commands, &Commands::cancel, &service, &RecordingService::cancelRecording);
    QTimer cancelTimer;
    if (cancelAfter) {
        cancelTimer.setSingleShot(true);
        QObject::connect(&cancelTimer, &QTimer::timeout, &commands, &Commands::requestCancel);
        cancelTimer.start(int(*cancelAfter * 1000.0));
    }

    int status = 1;
    try {
        co_await service.startRecording();
        printJSONLine({ { QStringLiteral("event"), QStringLiteral("started") },
            { QStringLiteral("realtime"), bool(service.realtimeTranscription()) } });
        if (!commands.cancelRequested())
            co_await qCoro(&commands, &Commands::cancel);
        printJSONLine({ { QStringLiteral("event"), QStringLiteral("cancelled") } });
        status = 3;
    } catch (const CancellationError &) {
        printJSONLine({ { QStringLiteral("event"), QStringLiteral("cancelled") } });
        status = 3;
    } catch (const std::exception &error) {
        printJSONLine({ { QStringLiteral("event"), QStringLiteral("error") },
            { QStringLiteral("error"), RecordingService::errorTypeName(error).section(QLatin1Char('.'), 1) },
            { QStringLiteral("message"), RecordingService::recordingServiceError(error).message() } });
        status = 1;
    }
    defaults.sync();
    co_return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pelko"));
    QCoreApplication::setOrganizationName(QStringLiteral("Lirwen"));
    const int status = runToolTask(app, run);
    if (auto *sink = Log::fileSink())
        sink->flush();
    return status;
}

#include "pelko-dictate.moc"
