#pragma once

#include "app/CrashReporting.h"
#include "backend/RecordingAPIClient.h"
#include "dictation/RecordingServiceError.h"
#include "platform/CancellationToken.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace lirwen {

class AudioRecorder;
class AudioService;
class Clock;
class DictionaryStore;
class FeatureFlagProviding;
class KnowledgeStore;
class RealtimeRecordingTranscription;
class SpeechLanguageSettings;
class SystemVolumeDucker;
class UserDefaults;

// The one recording service: starts the recorder and, in parallel, a live transcription
// session fed with the captured audio; lowers the system volume once the audio runs; cancels
// all of it. GUI thread only.
class RecordingService final : public QObject {
    Q_OBJECT
public:
    using RealtimeFactory = std::function<std::shared_ptr<RealtimeRecordingTranscription>(const RecordingAPIClient &)>;

    static inline const QString holdDownHintCountKey = QStringLiteral("recording.holdDownHintDisplayCount");
    static constexpr int requestListLimit = 200;

    RecordingService(std::unique_ptr<AudioService> audioService, RecordingAPIClient apiClient,
        RealtimeFactory makeRealtimeSession, FeatureFlagProviding &features, DictionaryStore &dictionaryStore,
        KnowledgeStore &knowledgeStore, UserDefaults &defaults, SpeechLanguageSettings &languages,
        SystemVolumeDucker &ducker, Clock &clock, QObject *parent = nullptr);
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
};

} // namespace lirwen
