#pragma once

#include "app/CrashReporting.h"
#include "audio/RecordingFileLocator.h"
#include "backend/RecordingAPIClient.h"
#include "dictation/AppContext.h"
#include "dictation/LocalPostFormatting.h"
#include "dictation/RecordingServiceError.h"
#include "dictation/RecordingSessionResult.h"
#include "platform/CancellationToken.h"
#include "platform/Clock.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace lirwen {

class AppDisplayNameProvider;
class AudioRecorder;
class AudioService;
class DictionaryStore;
class FeatureFlagProviding;
class KnowledgeStore;
class PrecedingTextReader;
class RealtimeRecordingTranscription;
struct RecordingLatency;
struct TranscriptionResult;
class SpeechLanguageSettings;
class SystemVolumeDucker;
class UserDefaults;

// The one recording service: starts the recorder and, in parallel, a live transcription
// session fed with the captured audio; lowers the system volume once the audio runs; stops
// the recording and turns it into text through the live session's finish request or the
// batch upload; processes saved recordings again; cancels all of it. GUI thread only.
class RecordingService final : public QObject {
    Q_OBJECT
public:
    using RealtimeFactory = std::function<std::shared_ptr<RealtimeRecordingTranscription>(const RecordingAPIClient &)>;

    // Awaited once the stopped recording is known to be usable: its file and length in seconds.
    using AudioReadyCallback = std::function<QCoro::Task<void>(const QString &audioFilePath, double seconds)>;

    // What the service may ask about the dictation's surroundings; each may be absent.
    struct Surroundings {
        PrecedingTextReader &precedingText;
        std::function<bool()> isConversationPanelVisible; // false while there is no panel
        const AppDisplayNameProvider &appDisplayNames;
    };

    static inline const QString holdDownHintCountKey = QStringLiteral("recording.holdDownHintDisplayCount");
    static constexpr int requestListLimit = 200;
    static constexpr double minimumRecordingSeconds = 0.4;
    static constexpr qsizetype precedingTextReadLimit = 500'000;
    static constexpr qsizetype precedingTextSentLimit = 500;

    RecordingService(std::unique_ptr<AudioService> audioService, RecordingAPIClient apiClient,
        RealtimeFactory makeRealtimeSession, FeatureFlagProviding &features, DictionaryStore &dictionaryStore,
        KnowledgeStore &knowledgeStore, UserDefaults &defaults, SpeechLanguageSettings &languages,
        SystemVolumeDucker &ducker, Clock &clock, LocalPostFormatting postFormatting, RecordingFileLocator recordings,
        Surroundings surroundings, QObject *parent = nullptr);
    // Puts the volume back and cancels every live session.
    ~RecordingService() override;

    AudioService &audioService() const { return *m_audioService; }
    const RecordingAPIClient &apiClient() const { return m_apiClient; }

    // The live session of the current recording, present once it has connected.
    const std::shared_ptr<RealtimeRecordingTranscription> &realtimeTranscription() const
    {
        return m_realtimeTranscription;
    }
    // The session whose finish request is under way; the controller may clear it.
    const std::shared_ptr<RealtimeRecordingTranscription> &inFlightRealtimeFinish() const
    {
        return m_inFlightRealtimeFinish;
    }
    void setInFlightRealtimeFinish(std::shared_ptr<RealtimeRecordingTranscription> session);

    // Starts the microphone and, in parallel, the live session; returns when both have ended.
    // Throws the audio service's error, or CancellationError when the token is cancelled or
    // cancelRecording() is called before it has ended.
    QCoro::Task<void> startRecording(CancellationToken token = {});
    void cancelRecording();
    void incrementHoldDownHintCount();

    // Ends the recording and returns its text, completed by the local formatting steps.
    // Throws RecordingServiceError, or CancellationError when the token is cancelled (nothing
    // is reported then). `modeOverride` asks for assistant mode; `isEmailAppOverride` replaces
    // the target's e-mail test.
    QCoro::Task<RecordingSessionResult> stopAndProcessRecording(AppContext context,
        std::optional<RecordingMode> modeOverride = std::nullopt, std::optional<bool> isEmailAppOverride = std::nullopt,
        AudioReadyCallback onAudioReady = {}, CancellationToken token = {});

    // A saved recording processed again as a fresh dictation, by upload. The file must be a
    // regular file directly inside the recordings folder, else noAudioFile before any request.
    QCoro::Task<RecordingSessionResult> retryProcessRecording(QString audioFilePath,
        std::optional<QString> sourceAppBundleId, std::optional<QString> sourceURL,
        std::optional<QString> precedingContext, CancellationToken token = {});
    // The verbatim transcript of a saved recording; the backend client's errors unchanged.
    QCoro::Task<QString> transcribeOriginal(QString audioFilePath, CancellationToken token = {});

    // Any error as the panel shows it.
    static RecordingServiceError recordingServiceError(const std::exception &error);
    static QString friendlyNetworkMessage(const QString &message);

    struct AudioFileFigures {
        std::optional<double> fileDurationSeconds;
        std::optional<qint64> fileSizeBytes;
        bool fileReadable = false;
    };
    // Never throws; a file that cannot be read is reported once to the crash reporter.
    static AudioFileFigures inspectAudioFile(const QString &path);

    // The crash-report labels of a failure: "recording_error_type" is the error's type and
    // case ("APIClientError.httpError"), never its message, which may hold user text.
    static void configureErrorScope(
        CrashReportScope &scope, const QString &stage, const std::exception &error, const PlatformError &errorObject);
    static void configureErrorScope(
        CrashReportScope &scope, const QString &stage, const QString &errorType, const PlatformError &errorObject);
    static QString errorTypeName(const std::exception &error);
    // Any error as the shared error model (domain, code, description).
    static PlatformError errorObject(const std::exception &error);

signals:
    void realtimeTranscriptionChanged();
    void inFlightRealtimeFinishChanged();

private:
    QCoro::Task<void> connectRealtimeSession(
        std::shared_ptr<RealtimeRecordingTranscription> session, quint64 start, CancellationToken token);
    // Undoes a start that failed or was overtaken; touches the recorder only while no later
    // start has begun.
    void undoStart(const std::shared_ptr<RealtimeRecordingTranscription> &session, quint64 start);
    bool isCurrentStart(quint64 start, quint64 generation, const CancellationToken &token) const;
    AudioRecorder *streamingRecorder() const;
    void clearStreamingHandlerOf(const RealtimeRecordingTranscription *session);
    void setRealtimeTranscription(std::shared_ptr<RealtimeRecordingTranscription> session);

    // The stopped recording's file; throws noAudioFile.
    QString takeRecordingFile();
    // The upload of a stopped recording; the finish frame is made from it.
    ProcessRecordingRequest gatherRequestInputs(const QString &audioFilePath, const AppContext &context,
        RecordingMode mode, std::optional<bool> isEmailAppOverride);
    void addDictionaryAndLanguages(ProcessRecordingRequest &inputs) const;
    std::optional<QList<KnowledgePayload>> knowledgePayloads() const;
    std::optional<QString> precedingTextToSend(const AppContext &context) const;
    // The batch upload; its failure as requestFailure() gives it.
    QCoro::Task<TranscriptionResult> upload(
        ProcessRecordingRequest request, QString stage, CancellationToken token) const;
    struct Completion;
    RecordingSessionResult complete(const TranscriptionResult &result, const Completion &completion) const;
    // The fields a stop and a retry fill alike: the texts after the local steps, the
    // backend's figures and the source.
    RecordingSessionResult resultOf(const TranscriptionResult &result, const RecordingLatency &latency,
        const AppContext &context, RecordingMode mode) const;
    QString applyLocalSteps(const TranscriptionResult &result, const AppContext &context, RecordingMode mode) const;
    // A file the retry and original-text requests may upload.
    std::optional<QString> savedRecording(const QString &audioFilePath) const;
    // The backend request's failure as the caller gets it: cancellation, else the panel's
    // error after one crash report for the stage.
    static std::exception_ptr requestFailure(const std::exception &error, const QString &stage);

    std::unique_ptr<AudioService> m_audioService;
    RecordingAPIClient m_apiClient;
    RealtimeFactory m_makeRealtimeSession;
    FeatureFlagProviding &m_features;
    DictionaryStore &m_dictionaryStore;
    KnowledgeStore &m_knowledgeStore;
    UserDefaults &m_defaults;
    SpeechLanguageSettings &m_languages;
    SystemVolumeDucker &m_ducker;
    Clock &m_clock;
    LocalPostFormatting m_postFormatting;
    RecordingFileLocator m_recordings;
    Surroundings m_surroundings;

    std::shared_ptr<RealtimeRecordingTranscription> m_realtimeTranscription;
    std::shared_ptr<RealtimeRecordingTranscription> m_inFlightRealtimeFinish;

    // Raised by cancelRecording(): a start that sees it move has been cancelled.
    quint64 m_startGeneration = 0;
    // Counts starts: only the latest start's undo touches the recorder.
    quint64 m_latestStart = 0;
    // The session the recorder's streaming handler feeds, and the start's connect token.
    const RealtimeRecordingTranscription *m_streamingSession = nullptr;
    std::shared_ptr<RealtimeRecordingTranscription> m_connectingSession;
    CancellationToken m_connectToken;
    // The file of the recording this service started, until a stop or cancel has used it: the
    // only file a stop may take from a recorder that already stopped by itself.
    std::optional<QString> m_unusedRecordingFile;
};

} // namespace lirwen
