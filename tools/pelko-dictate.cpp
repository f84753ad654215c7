// pelko-dictate [--feature NAME]... [--cancel-after S] [--seconds S] [context options]
// pelko-dictate --retry FILE [--app-id ID] [--url URL] [--preceding-text TEXT]
// pelko-dictate --original FILE
//
// Runs a dictation on the real stack (the stored settings, dictionary and knowledge, the
// effective input device, the system volume, the file log) against the backend at
// API_BASE_URL with the bearer token from PELKO_ACCESS_TOKEN. Commands come one a line on
// standard input ("stop", "cancel"); --seconds stops after S seconds; SIGINT and SIGTERM
// cancel. The context options describe the target: --app-id, --app-name, --window-title,
// --url, --selected-text, --preceding-text (the text before the caret), --mode
// dictation|assistant, --email (an e-mail target), --panel-open (the assistant's panel shows).
// --retry and --original process a saved recording again without recording.
// Prints one compact JSON object a line: {"event":"started","realtime":true|false},
// {"event":"audioReady","file":"<path>","duration":<s>}, {"event":"result","result":{...}},
// {"event":"original","transcript":"<text>"}, {"event":"cancelled"},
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
#include "dictation/PrecedingTextReader.h"
#include "dictation/RecordingService.h"
#include "dictionary/DictionaryStore.h"
#include "dictionary/KnowledgeStore.h"
#include "history/DesktopAppDisplayNameProvider.h"
#include "platform/AppFolders.h"
#include "platform/AudioDeviceList.h"
#include "platform/CaptureUnit.h"
#include "platform/DesktopBackends.h"
#include "platform/Env.h"
#include "platform/FileLogSink.h"
#include "platform/IcuLocaleServices.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/Log.h"
#include "platform/MicrophoneAccess.h"
#include "platform/NotificationCenter.h"
#include "platform/SystemVolume.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>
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

// The text before the caret given on the command line.
class FixedPrecedingText final : public PrecedingTextReader {
public:
    explicit FixedPrecedingText(std::optional<QString> text)
        : m_text(std::move(text))
    {
    }
    std::optional<QString> precedingText(const AppContext &, qsizetype maxLength) override
    {
        return m_text ? std::optional(m_text->right(maxLength)) : std::nullopt;
    }

private:
    std::optional<QString> m_text;
};

void insertIfPresent(QJsonObject &object, const char *key, const std::optional<QString> &value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

void insertIfPresent(QJsonObject &object, const char *key, const std::optional<double> &value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

// Every field of the result by its name; absent ones are left out.
QJsonObject resultJSON(const RecordingSessionResult &result)
{
    QJsonObject object { { QStringLiteral("transcript"), result.transcript },
        { QStringLiteral("processedTranscript"), result.processedTranscript },
        { QStringLiteral("mode"), rawValue(result.mode) }, { QStringLiteral("audioFilePath"), result.audioFilePath },
        { QStringLiteral("recordingDuration"), result.recordingDuration },
        { QStringLiteral("appTotalDuration"), result.appTotalDuration },
        { QStringLiteral("networkDuration"), result.networkDuration },
        { QStringLiteral("serverTotalDuration"), result.serverTotalDuration },
        { QStringLiteral("transcriptionDuration"), result.transcriptionDuration },
        { QStringLiteral("processingDuration"), result.processingDuration } };
    if (result.deleteBefore)
        object.insert(QStringLiteral("deleteBefore"), *result.deleteBefore);
    if (result.retroactiveEdit)
        object.insert(QStringLiteral("retroactiveEdit"), toJSON(*result.retroactiveEdit));
    insertIfPresent(object, "sentPrecedingContext", result.sentPrecedingContext);
    insertIfPresent(object, "sourceAppBundleId", result.sourceAppBundleId);
    insertIfPresent(object, "sourceURL", result.sourceURL);
    insertIfPresent(object, "sourceWindowTitle", result.sourceWindowTitle);
    insertIfPresent(object, "stopToRawTranscriptDuration", result.stopToRawTranscriptDuration);
    insertIfPresent(object, "stopToProcessedTranscriptDuration", result.stopToProcessedTranscriptDuration);
    insertIfPresent(object, "llmProviderTotalTime", result.llmProviderTotalTime);
    insertIfPresent(object, "llmProviderNetworkOverhead", result.llmProviderNetworkOverhead);
    return object;
}

// Where a stop or a cancel comes from: a line, a signal or a timer.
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
    bool stopRequested() const { return m_stopRequested; }
    void requestCancel()
    {
        if (m_cancelRequested)
            return;
        m_cancelRequested = true;
        emit cancel();
        emit command();
    }
    void requestStop()
    {
        if (m_stopRequested)
            return;
        m_stopRequested = true;
        emit command();
    }

signals:
    void cancel();
    void command(); // a stop or a cancel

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
            else if (line == "stop")
                requestStop();
            else if (!line.isEmpty())
                std::fprintf(stderr, "unknown command: %s\n", line.constData());
        }
    }

    QSocketNotifier m_input;
    std::unique_ptr<QSocketNotifier> m_signals;
    QByteArray m_pending;
    bool m_cancelRequested = false;
    bool m_stopRequested = false;
};

QCoro::Task<void> announceAudio(QString file, double seconds)
{
    printJSONLine({ { QStringLiteral("event"), QStringLiteral("audioReady") }, { QStringLiteral("file"), file },
        { QStringLiteral("duration"), seconds } });
    co_return;
}

QCoro::Task<int> run(QStringList arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs a Pelko dictation, or processes a saved recording again."));
    parser.addHelpOption();
    const QCommandLineOption featureOption(
        QStringLiteral("feature"), QStringLiteral("Grant a feature flag (repeatable)."), QStringLiteral("NAME"));
    const QCommandLineOption cancelAfterOption(
        QStringLiteral("cancel-after"), QStringLiteral("Cancel after S seconds."), QStringLiteral("S"));
    const QCommandLineOption secondsOption(
        QStringLiteral("seconds"), QStringLiteral("Stop after S seconds."), QStringLiteral("S"));
    const QCommandLineOption appIdOption(
        QStringLiteral("app-id"), QStringLiteral("The target application's identifier."), QStringLiteral("ID"));
    const QCommandLineOption appNameOption(
        QStringLiteral("app-name"), QStringLiteral("The target application's name."), QStringLiteral("NAME"));
    const QCommandLineOption windowTitleOption(
        QStringLiteral("window-title"), QStringLiteral("The target window's title."), QStringLiteral("TITLE"));
    const QCommandLineOption urlOption(
        QStringLiteral("url"), QStringLiteral("The browser tab's address."), QStringLiteral("URL"));
    const QCommandLineOption selectedTextOption(
        QStringLiteral("selected-text"), QStringLiteral("The target's selected text."), QStringLiteral("TEXT"));
    const QCommandLineOption precedingTextOption(
        QStringLiteral("preceding-text"), QStringLiteral("The text before the caret."), QStringLiteral("TEXT"));
    const QCommandLineOption modeOption(
        QStringLiteral("mode"), QStringLiteral("dictation or assistant."), QStringLiteral("MODE"));
    const QCommandLineOption emailOption(QStringLiteral("email"), QStringLiteral("The target is an e-mail."));
    const QCommandLineOption panelOption(
        QStringLiteral("panel-open"), QStringLiteral("The assistant's conversation panel shows."));
    const QCommandLineOption retryOption(
        QStringLiteral("retry"), QStringLiteral("Process a saved recording again."), QStringLiteral("FILE"));
    const QCommandLineOption originalOption(QStringLiteral("original"),
        QStringLiteral("The verbatim transcript of a saved recording."), QStringLiteral("FILE"));
    parser.addOptions({ featureOption, cancelAfterOption, secondsOption, appIdOption, appNameOption, windowTitleOption,
        urlOption, selectedTextOption, precedingTextOption, modeOption, emailOption, panelOption, retryOption,
        originalOption });
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        co_return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        co_return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fputs("unexpected arguments\n", stderr);
        co_return 2;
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
    std::optional<double> stopAfter;
    for (const auto &[option, out] :
        { std::pair { &cancelAfterOption, &cancelAfter }, std::pair { &secondsOption, &stopAfter } }) {
        if (!parser.isSet(*option))
            continue;
        *out = parseSeconds(parser.value(*option));
        if (!*out) {
            std::fprintf(stderr, "--%s takes a number of seconds\n", qPrintable(option->names().first()));
            co_return 2;
        }
    }
    std::optional<RecordingMode> modeOverride;
    if (parser.isSet(modeOption)) {
        modeOverride = fromRawValue<RecordingMode>(parser.value(modeOption));
        if (!modeOverride) {
            std::fputs("--mode takes dictation or assistant\n", stderr);
            co_return 2;
        }
    }
    if (parser.isSet(retryOption) && parser.isSet(originalOption)) {
        std::fputs("--retry and --original exclude each other\n", stderr);
        co_return 2;
    }
    const auto value = [&parser](const QCommandLineOption &option) { return optionValue(parser, option); };
    AppContext context;
    context.appBundleId = value(appIdOption);
    context.appName = value(appNameOption);
    context.windowTitle = value(windowTitleOption);
    context.browserURL = value(urlOption);
    context.selectedText = value(selectedTextOption);
    const std::optional<QString> precedingText = value(precedingTextOption);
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
    const std::unique_ptr<AudioDeviceList> devices = makeAudioDevices(center);
    AudioInputDeviceManager manager(*devices, center, defaults);
    const std::unique_ptr<MicrophoneAccess> microphone = makeMicrophoneAccess();
    auto recorder = std::make_unique<AudioRecorder>(
        manager, RecordingFileLocator(folders, clock), makeCaptureUnit, clock, center);
    auto audio = std::make_unique<AudioService>(std::move(recorder), *microphone, clock);
    DictionaryStore dictionary(folders, clock);
    dictionary.load();
    KnowledgeStore knowledge(defaults);
    knowledge.loadEntries();
    IcuLocaleServices locales(ProcessEnv::shared());
    SpeechLanguageSettings languages(locales);
    const std::unique_ptr<SystemVolume> volume = makeSystemVolume();
    SystemVolumeDucker ducker(
        *volume, defaults, QDir(folders.applicationSupport()).filePath(SystemVolumeDucker::stateFileName));
    ducker.recoverAfterCrash();
    EnvironmentToken token;
    ToolFeatures features(std::move(flags));
    FixedPrecedingText caret(precedingText);
    const bool panelOpen = parser.isSet(panelOption);
    const std::unique_ptr<DesktopApplications> applications = makeDesktopApplications();
    const DesktopAppDisplayNameProvider appNames(*applications);
    RecordingService service(
        std::move(audio),
        RecordingAPIClient(APIHTTPClient(*base, APIHTTPClient::sharedSession(), SystemClock::shared()), &token),
        [&clock](const RecordingAPIClient &client) {
            return std::make_shared<RealtimeRecordingTranscription>(
                client, std::make_unique<RealtimePCMEncoder>(), clock);
        },
        features, dictionary, knowledge, defaults, languages, ducker, clock, LocalPostFormatting(defaults, locales),
        RecordingFileLocator(folders, clock),
        RecordingService::Surroundings { caret, [panelOpen] { return panelOpen; }, appNames });

    Commands commands;
    CancellationToken cancellation;
    QObject::connect(&commands, &Commands::cancel, &service, [&service, cancellation] {
        cancellation.cancel();
        service.cancelRecording();
    });
    QTimer cancelTimer;
    QTimer stopTimer;
    for (const auto &[timer, seconds, slot] : { std::tuple { &cancelTimer, cancelAfter, &Commands::requestCancel },
             std::tuple { &stopTimer, stopAfter, &Commands::requestStop } }) {
        if (!seconds)
            continue;
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, &commands, slot);
        timer->start(int(*seconds * 1000.0));
    }

    int status = 1;
    try {
        if (const auto file = value(retryOption)) {
            const RecordingSessionResult result = co_await service.retryProcessRecording(
                *file, context.appBundleId, context.browserURL, precedingText, cancellation);
            printJSONLine({ { QStringLiteral("event"), QStringLiteral("result") },
                { QStringLiteral("result"), resultJSON(result) } });
        } else if (const auto original = value(originalOption)) {
            const QString transcript = co_await service.transcribeOriginal(*original, cancellation);
            printJSONLine({ { QStringLiteral("event"), QStringLiteral("original") },
                { QStringLiteral("transcript"), transcript } });
        } else {
            co_await service.startRecording(cancellation);
            printJSONLine({ { QStringLiteral("event"), QStringLiteral("started") },
                { QStringLiteral("realtime"), bool(service.realtimeTranscription()) } });
            while (!commands.cancelRequested() && !commands.stopRequested())
                co_await qCoro(&commands, &Commands::command);
            if (commands.cancelRequested())
                throw CancellationError();
            const RecordingSessionResult result = co_await service.stopAndProcessRecording(context, modeOverride,
                parser.isSet(emailOption) ? std::optional(true) : std::nullopt, announceAudio, cancellation);
            printJSONLine({ { QStringLiteral("event"), QStringLiteral("result") },
                { QStringLiteral("result"), resultJSON(result) } });
        }
        status = 0;
    } catch (const CancellationError &) {
        printJSONLine({ { QStringLiteral("event"), QStringLiteral("cancelled") } });
        status = 3;
    } catch (const std::exception &error) {
        const auto *component = dynamic_cast<const ComponentError *>(&error);
        printJSONLine({ { QStringLiteral("event"), QStringLiteral("error") },
            { QStringLiteral("error"), RecordingService::errorTypeName(error).section(QLatin1Char('.'), 1) },
            { QStringLiteral("message"), component ? component->message() : QString::fromUtf8(error.what()) } });
        status = 1;
    }
    if (!defaults.sync()) {
        printJSONLine({ { QStringLiteral("event"), QStringLiteral("error") },
            { QStringLiteral("error"), QStringLiteral("settingsNotSaved") },
            { QStringLiteral("message"), QStringLiteral("Could not write ") + defaults.filePath() } });
        if (status == 0)
            status = 1;
    }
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
