#include "dictation/RecordingService.h"

#include "account/FeatureFlagProviding.h"
#include "app/SpeechLanguageSettings.h"
#include "audio/AudioFileInspector.h"
#include "audio/AudioRecorder.h"
#include "audio/AudioService.h"
#include "audio/AudioServiceError.h"
#include "audio/SystemVolumeDucker.h"
#include "backend/APIClientError.h"
#include "backend/RealtimeRecordingTranscription.h"
#include "backend/RealtimeRecordingTranscriptionError.h"
#include "dictionary/DictionaryStore.h"
#include "dictionary/KnowledgeStore.h"
#include "dictionary/RequestLists.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QPointer>
#include <array>

namespace lirwen {

namespace {

const QString category = QStringLiteral("recording");

template <size_t N> QString caseOf(const std::array<const char *, N> &names, int index)
{
    return index >= 0 && size_t(index) < N ? QString::fromLatin1(names[size_t(index)]) : QString::number(index);
}

QString apiCaseName(APIClientError::Kind kind)
{
    static const std::array<const char *, 5> names { "httpError", "decodingError", "networkError", "invalidURL",
        "invalidResponse" };
    return caseOf(names, int(kind));
}

QString localizedDescription(const std::exception &error)
{
    if (const auto *component = dynamic_cast<const ComponentError *>(&error))
        return component->message();
    return QString::fromUtf8(error.what());
}

} // namespace

RecordingService::RecordingService(std::unique_ptr<AudioService> audioService, RecordingAPIClient apiClient,
    RealtimeFactory makeRealtimeSession, FeatureFlagProviding &features, DictionaryStore &dictionaryStore,
    KnowledgeStore &knowledgeStore, UserDefaults &defaults, SpeechLanguageSettings &languages,
    SystemVolumeDucker &ducker, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_audioService(std::move(audioService))
    , m_apiClient(std::move(apiClient))
    , m_makeRealtimeSession(std::move(makeRealtimeSession))
    , m_features(features)
    , m_dictionaryStore(dictionaryStore)
    , m_knowledgeStore(knowledgeStore)
    , m_defaults(defaults)
    , m_languages(languages)
    , m_ducker(ducker)
    , m_clock(clock)
{
}

RecordingService::~RecordingService()
{
    m_connectToken.cancel();
    if (AudioRecorder *recorder = streamingRecorder())
        recorder->clearStreamingHandler();
    for (const auto &session : { m_connectingSession, m_realtimeTranscription, m_inFlightRealtimeFinish })
        if (session)
            session->cancel();
    m_ducker.unduck();
}

AudioRecorder *RecordingService::streamingRecorder() const
{
    return qobject_cast<AudioRecorder *>(&m_audioService->audioRecorder());
}

void RecordingService::clearStreamingHandlerOf(const RealtimeRecordingTranscription *session)
{
    if (session == nullptr || m_streamingSession != session)
        return; // a later start feeds its own session
    if (AudioRecorder *recorder = streamingRecorder())
        recorder->clearStreamingHandler();
    m_streamingSession = nullptr;
}

void RecordingService::setRealtimeTranscription(std::shared_ptr<RealtimeRecordingTranscription> session)
{
    if (m_realtimeTranscription == session)
        return;
    m_realtimeTranscription = std::move(session);
    emit realtimeTranscriptionChanged();
}

void RecordingService::setInFlightRealtimeFinish(std::shared_ptr<RealtimeRecordingTranscription> session)
{
    if (m_inFlightRealtimeFinish == session)
        return;
    m_inFlightRealtimeFinish = std::move(session);
    emit inFlightRealtimeFinishChanged();
}

bool RecordingService::isCurrentStart(quint64 start, quint64 generation, const CancellationToken &token) const
{
    return !token.isCancelled() && generation == m_startGeneration && start == m_latestStart;
}

QCoro::Task<void> RecordingService::startRecording(CancellationToken token)
{
    QPointer<RecordingService> self(this);
    const quint64 generation = m_startGeneration;
    const quint64 start = ++m_latestStart;
    // A session left from an earlier recording that was never stopped ends here.
    if (m_realtimeTranscription) {
        m_realtimeTranscription->cancel();
        setRealtimeTranscription(nullptr);
    }
    m_connectToken.cancel(); // an earlier start still connecting
    const std::shared_ptr<RealtimeRecordingTranscription> session = m_makeRealtimeSession(m_apiClient);
    if (AudioRecorder *recorder = streamingRecorder()) {
        // Audio captured before the session is ready is held back by the session itself.
        recorder->setStreamingHandler(session->audioSink());
        m_streamingSession = session.get();
    }
    const CancellationToken connectToken;
    m_connectToken = connectToken;
    m_connectingSession = session;
    // The caller's cancel also stops the connect, which may otherwise wait for "ready" long.
    const auto forward = token.onCancel([connectToken] { connectToken.cancel(); });
    QCoro::Task<void> connecting = connectRealtimeSession(session, start, connectToken);

    std::exception_ptr failure;
    try {
        co_await m_audioService->startRecording();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        throw CancellationError();
    if (failure || !isCurrentStart(start, generation, token)) {
        connectToken.cancel();
        co_await connecting;
        token.removeCallback(forward);
        if (!self)
            throw CancellationError();
        undoStart(session, start);
        if (failure)
            std::rethrow_exception(failure);
        throw CancellationError();
    }
    // Only now: a failed start must not have lowered anything.
    m_ducker.duck();
    co_await connecting;
    token.removeCallback(forward);
    if (!self)
        throw CancellationError();
    if (!isCurrentStart(start, generation, token)) {
        undoStart(session, start);
        throw CancellationError();
    }
}

QCoro::Task<void> RecordingService::connectRealtimeSession(
    std::shared_ptr<RealtimeRecordingTranscription> session, quint64 start, CancellationToken token)
{
    QPointer<RecordingService> self(this);
    const quint64 generation = m_startGeneration;
    RealtimeRecordingTranscription::StartOptions options;
    const QStringList vocabulary
        = RequestLists::requestVocabulary(m_dictionaryStore.vocabularyTerms(), requestListLimit);
    const QList<DictionaryReplacementPayload> replacements
        = RequestLists::requestReplacements(m_dictionaryStore.replacementRules(), requestListLimit);
    if (!vocabulary.isEmpty())
        options.vocabulary = vocabulary;
    if (!replacements.isEmpty())
        options.replacements = replacements;
    options.language = m_languages.transcriptionLanguage(m_defaults);
    options.languages = m_languages.transcriptionLanguages(m_defaults);
    options.liveTranscript = false;

    std::optional<QString> failure;
    try {
        co_await session->start(std::move(options), token);
    } catch (const std::exception &error) {
        failure = localizedDescription(error);
    } catch (...) {
        failure = QStringLiteral("Unknown error");
    }
    if (!self) {
        session->cancel();
        co_return;
    }
    if (m_connectingSession == session)
        m_connectingSession.reset();
    if (failure) {
        session->cancel();
        clearStreamingHandlerOf(session.get());
        Log::info("connectRealtimeSession(_:)",
            QStringLiteral("Realtime Scribe unavailable; will fall back to batch /process"), category,
            { { QStringLiteral("error"), *failure } });
        co_return;
    }
    if (!isCurrentStart(start, generation, token)) {
        session->cancel(); // ready, but its start was cancelled or overtaken meanwhile
        co_return;
    }
    setRealtimeTranscription(session);
    Log::debug("connectRealtimeSession(_:)", QStringLiteral("Realtime Scribe session started"), category);
}

void RecordingService::undoStart(const std::shared_ptr<RealtimeRecordingTranscription> &session, quint64 start)
{
    const bool latest = start == m_latestStart;
    if (latest) {
        m_ducker.unduck();
        clearStreamingHandlerOf(session.get());
    }
    session->cancel();
    if (m_realtimeTranscription == session)
        setRealtimeTranscription(nullptr);
    if (latest)
        m_audioService->audioRecorder().cancelFileRecording(); // stops capture, deletes the partial file
}

void RecordingService::cancelRecording()
{
    ++m_startGeneration;
    m_connectToken.cancel();
    if (m_connectingSession) {
        m_connectingSession->cancel();
        m_connectingSession.reset();
    }
    if (m_inFlightRealtimeFinish) {
        m_inFlightRealtimeFinish->cancel();
        setInFlightRealtimeFinish(nullptr);
    }
    if (AudioRecorder *recorder = streamingRecorder())
        recorder->clearStreamingHandler();
    m_streamingSession = nullptr;
    if (m_realtimeTranscription) {
        m_realtimeTranscription->cancel();
        setRealtimeTranscription(nullptr);
    }
    m_ducker.unduck();
    m_audioService->audioRecorder().cancelFileRecording();
}

void RecordingService::incrementHoldDownHintCount()
{
    const qint64 count = m_defaults.integerValue(holdDownHintCountKey).value_or(0);
    if (count <= 2)
        m_defaults.set(holdDownHintCountKey, count + 1);
}

RecordingServiceError RecordingService::recordingServiceError(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const RecordingServiceError *>(&error))
        return *own;
    if (const auto *api = dynamic_cast<const APIClientError *>(&error)) {
        if (api->kind() == APIClientError::Kind::NetworkError)
            return RecordingServiceError::processingFailed(friendlyNetworkMessage(api->message()));
        if (api->kind() == APIClientError::Kind::HttpError
            && (api->statusCode() == 429 || (api->statusCode() >= 500 && api->statusCode() <= 599)))
            return RecordingServiceError::serverUnavailable();
    }
    return RecordingServiceError::processingFailed(localizedDescription(error));
}

QString RecordingService::friendlyNetworkMessage(const QString &message)
{
    static const std::array<QLatin1String, 6> phrases { QLatin1String("could not connect"),
        QLatin1String("internet connection appears to be offline"), QLatin1String("not connected to the internet"),
        QLatin1String("network is unreachable"), QLatin1String("network connection was lost"),
        QLatin1String("host could not be found") };
    const QString lower = message.toLower();
    for (const QLatin1String &phrase : phrases)
        if (lower.contains(phrase))
            return QStringLiteral("Can't connect right now. Check your internet connection and try again.");
    return message;
}

RecordingService::AudioFileFigures RecordingService::inspectAudioFile(const QString &path)
{
    const AudioFileInspector::Inspection inspection = AudioFileInspector::inspect(path);
    if (!inspection.readable) {
        static const std::array<const char *, 3> failures { "notFound", "unreadable", "unknownFormat" };
        const PlatformError error = inspection.error.value_or(PlatformError {
            AudioFileInspector::errorDomain, qint64(AudioFileInspector::Failure::Unreadable), {}, {}, {} });
        const QString type = QStringLiteral("AudioFileInspector.") + caseOf(failures, int(error.code));
        CrashReporting::captureError(error, [&](CrashReportScope &scope) {
            configureErrorScope(scope, QStringLiteral("inspect_audio_file"), type, error);
        });
    }
    return { inspection.readable ? inspection.durationSeconds : std::nullopt, inspection.sizeBytes,
        inspection.readable };
}

void RecordingService::configureErrorScope(
    CrashReportScope &scope, const QString &stage, const std::exception &error, const PlatformError &errorObject)
{
    configureErrorScope(scope, stage, errorTypeName(error), errorObject);
}

void RecordingService::configureErrorScope(
    CrashReportScope &scope, const QString &stage, const QString &errorType, const PlatformError &errorObject)
{
    scope.setTag(QStringLiteral("error_area"), QStringLiteral("recording_service"));
    scope.setTag(QStringLiteral("recording_stage"), stage);
    scope.setTag(QStringLiteral("recording_error_type"), errorType);
    scope.setExtra(QStringLiteral("error_domain"), errorObject.domain);
    scope.setExtra(QStringLiteral("error_code"), errorObject.code);
}

QString RecordingService::errorTypeName(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const RecordingServiceError *>(&error))
        return QStringLiteral("RecordingServiceError.") + own->caseName();
    if (const auto *api = dynamic_cast<const APIClientError *>(&error))
        return QStringLiteral("APIClientError.") + apiCaseName(api->kind());
    if (const auto *audio = dynamic_cast<const AudioServiceError *>(&error)) {
        static const std::array<const char *, 3> names { "notAuthorized", "recordingFailed", "noRecording" };
        return QStringLiteral("AudioServiceError.") + caseOf(names, int(audio->kind()));
    }
    if (const auto *realtime = dynamic_cast<const RealtimeRecordingTranscriptionError *>(&error)) {
        static const std::array<const char *, 5> names { "serverError", "notConnected", "connectionLost",
            "invalidResponse", "missedAudio" };
        return QStringLiteral("RealtimeRecordingTranscriptionError.") + caseOf(names, int(realtime->kind()));
    }
    if (dynamic_cast<const CancellationError *>(&error))
        return QStringLiteral("CancellationError");
    // Another component's error: its type from the domain, its case by number.
    const PlatformError object = errorObject(error);
    return object.domain.section(QLatin1Char('.'), -1) + QLatin1Char('.') + QString::number(object.code);
}

PlatformError RecordingService::errorObject(const std::exception &error)
{
    return ComponentError::platformErrorOf(error);
}

} // namespace lirwen
