#pragma once

#include "backend/RealtimePCMEncoding.h"
#include "backend/RealtimeProtocol.h"
#include "backend/RecordingAPIClient.h"
#include "platform/Clock.h"
#include "platform/OneShotSignal.h"

#include <QObject>
#include <deque>
#include <functional>
#include <memory>

namespace lirwen {

// Streams one dictation's audio to the backend while the user speaks. Audio may arrive from
// any thread from creation on; it is converted on the send queue, held back (at most 75
// chunks) until the server is ready, and sent in capture order. Everything else runs on the
// main thread.
class RealtimeRecordingTranscription : public QObject {
    Q_OBJECT
public:
    static constexpr int maxPreReadyChunks = 75;
    static constexpr std::chrono::milliseconds watchdogPeriod { 1000 };
    static constexpr double silenceLimitSeconds = 3.0;
    static constexpr int closeGoingAway = 1001;
    static constexpr int closeNormal = 1000;

    struct StartOptions {
        std::optional<QStringList> vocabulary;
        std::optional<QList<DictionaryReplacementPayload>> replacements;
        std::optional<QString> language;
        std::optional<QStringList> languages;
        bool liveTranscript = false;
    };

    RealtimeRecordingTranscription(RecordingAPIClient apiClient, std::unique_ptr<RealtimePCMEncoding> encoder,
        Clock &clock, QObject *parent = nullptr);
    ~RealtimeRecordingTranscription() override;

    std::function<void(const QString &)> onLiveTranscript;
    std::function<void(const QString &)> onConnectionLost;

    // Any thread; returns at once.
    void appendAudio(const RealtimeAudioBuffer &buffer);
    // A handler for the recorder's capture thread that outlives this object safely.
    std::function<void(const RealtimeAudioBuffer &)> audioSink() const;

    // Returns once the server's "ready" was processed. Waits at most the request time-out.
    QCoro::Task<void> start(StartOptions options, CancellationToken token = {});
    // Sends what is pending and the finish frame; returns the server's result.
    QCoro::Task<TranscriptionResult> finish(ProcessRealtimeFinishRequest request, CancellationToken token = {});
    // Closes the socket (1001) and fails every waiting call with CancellationError.
    void cancel();

    bool isConnected() const { return bool(m_socket); }

    struct SendState;

private:
    struct Core;
    struct Outbound;

    QCoro::Task<void> sendStartMessage(StartOptions options, std::shared_ptr<OneShotSignal::Outcome<bool>> waiter);
    QCoro::Task<void> limitReadyWait(std::shared_ptr<OneShotSignal::Outcome<bool>> waiter, CancellationToken attempt);
    QCoro::Task<void> sendJSON(QJsonObject frame);
    QCoro::Task<void> pumpOutbound();
    void enqueueAudio(const QList<QByteArray> &chunks, quint64 generation);
    void enqueueFinish(
        std::shared_ptr<OneShotSignal::Outcome<TranscriptionResult>> waiter, ProcessRealtimeFinishRequest request);
    void handleServerMessage(const RealtimeServerMessage &message);
    void receiveFailed(const PlatformError &error);
    void startWatchdog();
    void checkSilence();
    void connectionDied(double silence);
    void failPending(std::exception_ptr error);
    std::exception_ptr mapConnectionError(std::exception_ptr error) const;
    void tearDown(bool keepBufferedAudio);
    void postToSendQueue(std::function<void(SendState &)> work) const;

    RecordingAPIClient m_apiClient;
    Clock &m_clock;
    std::shared_ptr<Core> m_core;
    std::shared_ptr<RealtimeSocket> m_socket;
    quint64 m_generation = 0; // of the current socket; sends and messages of older ones are dropped
    QList<QMetaObject::Connection> m_receiveConnections;
    bool m_receivedResult = false;
    std::shared_ptr<OneShotSignal::Outcome<bool>> m_readyWaiter;
    std::shared_ptr<OneShotSignal::Outcome<TranscriptionResult>> m_resultWaiter;
    std::deque<Outbound> m_outbound;
    bool m_pumping = false;
    Duration m_lastServerMessageAt; // continuous clock: never set back, counts time asleep
    std::unique_ptr<ClockTimer> m_watchdog;
    CancellationToken m_attempt;
};

} // namespace lirwen
