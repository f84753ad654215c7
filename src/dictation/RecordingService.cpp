#include "dictation/RecordingService.h"

#include "account/FeatureFlagProviding.h"
#include "app/ProductAnalytics.h"
#include "app/SpeechLanguageSettings.h"
#include "audio/AudioFileInspector.h"
#include "audio/AudioRecorder.h"
#include "audio/AudioService.h"
#include "audio/AudioServiceError.h"
#include "audio/DecimalText.h"
#include "audio/SystemVolumeDucker.h"
#include "backend/APIClientError.h"
#include "backend/RealtimeRecordingTranscription.h"
#include "backend/RealtimeRecordingTranscriptionError.h"
#include "dictation/PrecedingTextReader.h"
#include "dictation/RecordingLatency.h"
#include "dictation/TargetCategories.h"
#include "dictionary/DictionaryStore.h"
#include "dictionary/KnowledgeStore.h"
#include "dictionary/ReplacementApplier.h"
#include "dictionary/RequestLists.h"
#include "history/AppDisplayNameProvider.h"
#include "platform/Log.h"
#include "platform/UnicodeText.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <array>
#include <utility>

namespace lirwen {

namespace {

const QString &category = LogCategory::recording;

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

// The user (or the program) stopped the request: our own cancellation, a cancelled URL load,
// or a network error caused by one.
bool isCancellation(const std::exception &error)
{
    if (dynamic_cast<const CancellationError *>(&error))
        return true;
    if (const auto *api = dynamic_cast<const APIClientError *>(&error))
        return api->kind() == APIClientError::Kind::NetworkError && api->cause() && api->cause()->isCancellation();
    return ComponentError::platformErrorOf(error).isCancellation();
}

// The live session's finish frame: what the upload says besides the file, the dictionary and
// the languages, which the session sent with its start frame.
ProcessRealtimeFinishRequest finishRequestOf(const ProcessRecordingRequest &request)
{
    ProcessRealtimeFinishRequest finish;
    finish.mode = request.mode;
    finish.contextText = request.contextText;
    finish.precedingText = request.precedingText;
    finish.knowledge = request.knowledge;
    finish.isEmailApp = request.isEmailApp;
    finish.conversationPanelOpen = request.conversationPanelOpen;
    finish.formatLists = request.formatLists.value_or(true);
    finish.formatParagraphs = request.formatParagraphs.value_or(true);
    return finish;
}

const char *const stopSite = "stopAndProcessRecording(context:modeOverride:isEmailAppOverride:onAudioReady:)";

} // namespace

// What the completion of a stop needs besides the backend's answer.
struct RecordingService::Completion {
    Duration processingStart;
    Duration requestStart;
    double recordingDuration = 0.0;
    RecordingMode mode = RecordingMode::Dictation;
    bool isEmailApp = false;
    std::optional<QString> precedingText;
    bool realtimePath = false;
    QString audioFilePath;
    AppContext context;
};

RecordingService::RecordingService(std::unique_ptr<AudioService> audioService, RecordingAPIClient apiClient,
    RealtimeFactory makeRealtimeSession, FeatureFlagProviding &features, DictionaryStore &dictionaryStore,
    KnowledgeStore &knowledgeStore, UserDefaults &defaults, SpeechLanguageSettings &languages,
    SystemVolumeDucker &ducker, Clock &clock, LocalPostFormatting postFormatting, RecordingFileLocator recordings,
    Surroundings surroundings, QObject *parent)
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
    , m_postFormatting(postFormatting)
    , m_recordings(recordings)
    , m_surroundings(std::move(surroundings))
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
    m_unusedRecordingFile = m_audioService->audioRecorder().recordingFileURL();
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
    ProcessRecordingRequest lists;
    addDictionaryAndLanguages(lists);
    RealtimeRecordingTranscription::StartOptions options;
    options.vocabulary = lists.vocabulary;
    options.replacements = lists.replacements;
    options.language = lists.language;
    options.languages = lists.languages;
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
    if (latest) {
        m_unusedRecordingFile.reset();
        m_audioService->audioRecorder().cancelFileRecording(); // stops capture, deletes the partial file
    }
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
    m_unusedRecordingFile.reset();
    m_audioService->audioRecorder().cancelFileRecording();
}

void RecordingService::incrementHoldDownHintCount()
{
    const qint64 count = m_defaults.integerValue(holdDownHintCountKey).value_or(0);
    if (count <= 2)
        m_defaults.set(holdDownHintCountKey, count + 1);
}

QCoro::Task<RecordingSessionResult> RecordingService::stopAndProcessRecording(AppContext context,
    std::optional<RecordingMode> modeOverride, std::optional<bool> isEmailAppOverride, AudioReadyCallback onAudioReady,
    CancellationToken token)
{
    QPointer<RecordingService> self(this);
    Completion completion;
    completion.processingStart = m_clock.monotonicNow();
    m_ducker.unduck();
    if (AudioRecorder *recorder = streamingRecorder())
        recorder->clearStreamingHandler();
    m_streamingSession = nullptr;
    if (m_connectingSession)
        m_connectToken.cancel(); // it would only be published after this stop, and never used
    // Used by this stop at most; on every way out before the finish request it is closed.
    const std::shared_ptr<RealtimeRecordingTranscription> live = m_realtimeTranscription;
    setRealtimeTranscription(nullptr);
    const auto releaseUnused = [live] {
        if (live)
            live->cancel();
    };

    double duration = 0.0;
    try {
        completion.audioFilePath = takeRecordingFile();
        duration = m_audioService->audioRecorder().lastRecordingDuration();
        Log::debug(stopSite, QStringLiteral("Recording duration"), category,
            { { QStringLiteral("duration_s"), DecimalText::of(duration) } });
        if (duration < minimumRecordingSeconds) {
            ProductAnalytics::capture(QStringLiteral("recording_too_short"),
                QVariantMap { { QStringLiteral("recording_duration_ms"), qint64(duration * 1000.0) } });
            throw RecordingServiceError::recordingTooShort(duration);
        }
    } catch (...) {
        releaseUnused();
        throw;
    }
    completion.recordingDuration = duration;
    inspectAudioFile(completion.audioFilePath);
    completion.mode = modeOverride == RecordingMode::Assistant && m_features.hasFeatureFlag(FeatureFlag::AssistantMode)
        ? RecordingMode::Assistant
        : RecordingMode::Dictation;

    if (onAudioReady) {
        std::exception_ptr failure;
        try {
            co_await onAudioReady(completion.audioFilePath, duration);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            releaseUnused();
            std::rethrow_exception(failure);
        }
    }
    if (!self || token.isCancelled()) {
        releaseUnused();
        throw CancellationError();
    }

    const ProcessRecordingRequest request
        = gatherRequestInputs(completion.audioFilePath, context, completion.mode, isEmailAppOverride);
    completion.isEmailApp = request.isEmailApp;
    completion.precedingText = request.precedingText;
    completion.realtimePath = bool(live);
    completion.context = std::move(context);
    completion.requestStart = m_clock.monotonicNow();

    if (!live) {
        const TranscriptionResult answer = co_await upload(request, QStringLiteral("process_recording"), token);
        if (!self)
            throw CancellationError();
        co_return complete(answer, completion);
    }

    setInFlightRealtimeFinish(live);
    const auto endFinish = [self, live] {
        if (self && self->m_inFlightRealtimeFinish == live)
            self->setInFlightRealtimeFinish(nullptr);
    };
    std::optional<TranscriptionResult> answer;
    std::optional<QString> finishFailure;
    bool finishCancelled = false;
    try {
        answer = co_await live->finish(finishRequestOf(request), token);
    } catch (const CancellationError &) {
        finishCancelled = true;
    } catch (const std::exception &error) {
        // Also a cancelled load of the socket: only our own cancellation skips the upload.
        finishFailure = localizedDescription(error);
    } catch (...) {
        finishFailure = QStringLiteral("Unknown error");
    }
    if (!self || finishCancelled) {
        endFinish();
        throw CancellationError();
    }
    if (answer) {
        endFinish();
        if (token.isCancelled())
            throw CancellationError();
        Log::info(stopSite, QStringLiteral("Processed recording via realtime Scribe"), category);
        co_return complete(*answer, completion);
    }

    live->cancel(); // nothing more comes from it
    Log::info(stopSite, QStringLiteral("Realtime Scribe finish failed; falling back to /process"), category,
        { { QStringLiteral("error"), finishFailure.value_or(QString()) } });
    std::exception_ptr uploadFailure;
    try {
        answer = co_await upload(request, QStringLiteral("process_recording"), token);
    } catch (...) {
        uploadFailure = std::current_exception();
    }
    endFinish();
    if (uploadFailure)
        std::rethrow_exception(uploadFailure);
    if (!self || token.isCancelled())
        throw CancellationError();
    co_return complete(*answer, completion);
}

QString RecordingService::takeRecordingFile()
{
    const std::optional<QString> started = std::exchange(m_unusedRecordingFile, std::nullopt);
    std::optional<QString> file;
    if (m_audioService->isRecording()) {
        file = m_audioService->stopRecording();
    } else {
        // Stopped by itself (the time limit). The recorder also keeps the file of an earlier
        // dictation after a cancel or a stop: only this service's unused recording counts.
        file = m_audioService->audioRecorder().recordingFileURL();
        if (file != started)
            file.reset();
        if (file)
            Log::debug(stopSite, QStringLiteral("Using URL from auto-stopped recording"), category,
                { { QStringLiteral("audio_filename"), QFileInfo(*file).fileName() } });
    }
    if (!file)
        throw RecordingServiceError::noAudioFile();
    return *file;
}

ProcessRecordingRequest RecordingService::gatherRequestInputs(
    const QString &audioFilePath, const AppContext &context, RecordingMode mode, std::optional<bool> isEmailAppOverride)
{
    ProcessRecordingRequest inputs;
    inputs.audioFilePath = audioFilePath;
    inputs.mode = mode;
    inputs.contextText = context.trimmedSelectedText();
    if (mode == RecordingMode::Dictation && !inputs.contextText)
        inputs.precedingText = precedingTextToSend(context);
    inputs.isEmailApp = isEmailAppOverride ? *isEmailAppOverride : TargetCategories::isEmailTarget(context);
    inputs.knowledge = knowledgePayloads();
    addDictionaryAndLanguages(inputs);
    inputs.formatLists = m_postFormatting.isFormatListsEnabled();
    inputs.formatParagraphs = m_postFormatting.isFormatParagraphsEnabled();
    inputs.conversationPanelOpen = mode == RecordingMode::Assistant && m_surroundings.isConversationPanelVisible();
    return inputs;
}

void RecordingService::addDictionaryAndLanguages(ProcessRecordingRequest &inputs) const
{
    const QStringList vocabulary
        = RequestLists::requestVocabulary(m_dictionaryStore.vocabularyTerms(), requestListLimit);
    const QList<DictionaryReplacementPayload> replacements
        = RequestLists::requestReplacements(m_dictionaryStore.replacementRules(), requestListLimit);
    inputs.vocabulary = vocabulary.isEmpty() ? std::nullopt : std::optional(vocabulary);
    inputs.replacements = replacements.isEmpty() ? std::nullopt : std::optional(replacements);
    inputs.language = m_languages.transcriptionLanguage(m_defaults);
    inputs.languages = m_languages.transcriptionLanguages(m_defaults);
}

std::optional<QList<KnowledgePayload>> RecordingService::knowledgePayloads() const
{
    if (!m_features.hasFeatureFlag(FeatureFlag::Knowledge) || m_knowledgeStore.entries().isEmpty())
        return std::nullopt;
    QList<KnowledgePayload> payloads;
    for (const KnowledgeEntry &entry : m_knowledgeStore.entries())
        payloads.append(entry.payload());
    return payloads;
}

std::optional<QString> RecordingService::precedingTextToSend(const AppContext &context) const
{
    const std::optional<QString> text = m_surroundings.precedingText.precedingText(context, precedingTextReadLimit);
    if (!text || UnicodeText::trimmed(*text).isEmpty())
        return std::nullopt;
    return UnicodeText::graphemeSuffix(*text, precedingTextSentLimit); // as read, not trimmed
}

QCoro::Task<TranscriptionResult> RecordingService::upload(
    ProcessRecordingRequest request, QString stage, CancellationToken token) const
{
    std::optional<TranscriptionResult> result;
    std::exception_ptr failure;
    try {
        result = co_await m_apiClient.processRecording(std::move(request), token);
    } catch (const std::exception &error) {
        failure = requestFailure(error, stage);
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*result);
}

std::exception_ptr RecordingService::requestFailure(const std::exception &error, const QString &stage)
{
    if (isCancellation(error))
        return std::make_exception_ptr(CancellationError());
    const PlatformError object = errorObject(error);
    CrashReporting::captureError(
        object, [&](CrashReportScope &scope) { configureErrorScope(scope, stage, error, object); });
    return std::make_exception_ptr(recordingServiceError(error));
}

RecordingSessionResult RecordingService::complete(const TranscriptionResult &r, const Completion &c) const
{
    const RecordingLatency latency = RecordingLatency::measure(r, c.processingStart, c.requestStart, m_clock);
    Log::info(stopSite, QStringLiteral("Recording processed (latency breakdown)"), category,
        latency.breakdown(r, { c.mode, c.isEmailApp, c.recordingDuration, c.precedingText, c.realtimePath }));
    if (UnicodeText::trimmed(r.transcript).isEmpty() && UnicodeText::trimmed(r.processedTranscript).isEmpty()) {
        Log::info(stopSite, QStringLiteral("No speech detected; discarding dictation"), category);
        QFile::remove(c.audioFilePath); // a failure changes nothing for the user
        throw RecordingServiceError::noSpeechDetected();
    }
    RecordingSessionResult result = resultOf(r, latency, c.context, c.mode);
    result.sentPrecedingContext = c.precedingText;
    result.sourceWindowTitle = c.context.windowTitle;
    result.audioFilePath = c.audioFilePath;
    result.recordingDuration = c.recordingDuration;
    result.stopToRawTranscriptDuration = r.stopToRawTranscriptDuration;
    result.stopToProcessedTranscriptDuration = r.stopToProcessedTranscriptDuration;
    return result;
}

RecordingSessionResult RecordingService::resultOf(
    const TranscriptionResult &r, const RecordingLatency &latency, const AppContext &context, RecordingMode mode) const
{
    RecordingSessionResult result;
    result.transcript = r.transcript;
    result.processedTranscript = applyLocalSteps(r, context, mode);
    result.deleteBefore = r.deleteBefore;
    result.retroactiveEdit = r.retroactiveEdit;
    result.mode = mode;
    result.sourceAppBundleId = context.appBundleId;
    result.sourceURL = context.browserURL;
    result.appTotalDuration = latency.appTotalDuration;
    result.networkDuration = latency.networkDuration;
    result.serverTotalDuration = latency.serverTotalDuration;
    result.transcriptionDuration = r.transcriptionDuration;
    result.processingDuration = r.processingDuration;
    result.llmProviderTotalTime = r.llmProviderTotalTime;
    result.llmProviderNetworkOverhead = r.llmProviderNetworkOverhead;
    return result;
}

QString RecordingService::applyLocalSteps(
    const TranscriptionResult &result, const AppContext &context, RecordingMode mode) const
{
    QString text = result.processedTranscript;
    if (!result.replacementsApplied.value_or(false))
        text = ReplacementApplier::apply(m_dictionaryStore.replacementRules(), text);
    text = m_postFormatting.applyNoCapsStyle(text, context, mode);
    return m_postFormatting.applyQuestionExclamationSpacing(text, mode);
}

std::optional<QString> RecordingService::savedRecording(const QString &audioFilePath) const
{
    QString folder;
    try {
        folder = m_recordings.recordingsDirectory();
    } catch (const std::exception &) {
        return std::nullopt;
    }
    const QFileInfo file(audioFilePath);
    if (!file.isAbsolute() || file.isSymLink() || !file.isFile())
        return std::nullopt;
    const QString parent = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (parent.isEmpty() || parent != QFileInfo(folder).canonicalFilePath())
        return std::nullopt;
    return file.absoluteFilePath();
}

QCoro::Task<RecordingSessionResult> RecordingService::retryProcessRecording(QString audioFilePath,
    std::optional<QString> sourceAppBundleId, std::optional<QString> sourceURL, std::optional<QString> precedingContext,
    CancellationToken token)
{
    QPointer<RecordingService> self(this);
    const Duration operationStart = m_clock.monotonicNow();
    const Duration networkStart = m_clock.monotonicNow();
    const std::optional<QString> file = savedRecording(audioFilePath);
    if (!file)
        throw RecordingServiceError::noAudioFile(); // before any request: a damaged record sends nothing else

    AppContext context;
    context.appBundleId = sourceAppBundleId;
    if (sourceAppBundleId)
        context.appName = m_surroundings.appDisplayNames.appDisplayName(*sourceAppBundleId);
    context.browserURL = sourceURL;
    ProcessRecordingRequest inputs;
    inputs.audioFilePath = *file;
    inputs.mode = RecordingMode::Dictation;
    inputs.precedingText = precedingContext;
    inputs.isEmailApp = TargetCategories::isEmailTarget(context);
    inspectAudioFile(*file);
    inputs.knowledge = knowledgePayloads();
    addDictionaryAndLanguages(inputs);
    inputs.formatLists = m_postFormatting.isFormatListsEnabled();
    inputs.formatParagraphs = m_postFormatting.isFormatParagraphsEnabled();

    const TranscriptionResult r = co_await upload(inputs, QStringLiteral("retry_process_recording"), token);
    if (!self)
        throw CancellationError();
    const RecordingLatency latency = RecordingLatency::measure(r, operationStart, networkStart, m_clock);
    // No window title, no recording length and none of the realtime-only figures.
    RecordingSessionResult result = resultOf(r, latency, context, RecordingMode::Dictation);
    result.sentPrecedingContext = precedingContext;
    result.audioFilePath = *file;
    co_return result;
}

QCoro::Task<QString> RecordingService::transcribeOriginal(QString audioFilePath, CancellationToken token)
{
    const std::optional<QString> file = savedRecording(audioFilePath);
    if (!file)
        throw RecordingServiceError::noAudioFile();
    ProcessRecordingRequest request;
    request.audioFilePath = *file;
    request.mode = RecordingMode::Dictation;
    const QStringList vocabulary = RequestLists::requestVocabularyLibrary(
        m_dictionaryStore.vocabularyTerms(), m_dictionaryStore.replacementRules(), requestListLimit);
    if (!vocabulary.isEmpty())
        request.vocabulary = vocabulary;
    request.language = m_languages.transcriptionLanguage(m_defaults);
    request.languages = m_languages.transcriptionLanguages(m_defaults);
    request.formatted = false;
    const TranscriptionResult result = co_await m_apiClient.processRecording(std::move(request), token);
    co_return result.transcript;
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
