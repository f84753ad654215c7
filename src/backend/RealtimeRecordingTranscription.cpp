#include "backend/RealtimeRecordingTranscription.h"

#include "backend/RealtimeRecordingTranscriptionError.h"
#include "platform/Log.h"
#include "platform/SerialQueue.h"

#include <QCoreApplication>
#include <QPointer>

namespace lirwen {

namespace {

const QString &category = LogCategory::recording;

std::exception_ptr sessionError(RealtimeRecordingTranscriptionError::Kind kind, QString text = {})
{
    return std::make_exception_ptr(RealtimeRecordingTranscriptionError(kind, std::move(text)));
}

QString descriptionOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

// What the send queue owns: the encoder, the ready flag and the audio held back before it.
struct RealtimeRecordingTranscription::SendState {
    std::unique_ptr<RealtimePCMEncoding> encoder;
    bool isReady = false;
    quint64 readyGeneration = 0;
    QList<QByteArray> preReadyChunks;
    bool didLogPreReadyBuffering = false;
    bool droppedPreReadyChunks = false;
    // Runs on the main thread with the session, or with null once it is gone.
    std::function<void(std::function<void(RealtimeRecordingTranscription *)>)> toMain;

    void sendOrKeep(QList<QByteArray> chunks)
    {
        if (chunks.isEmpty())
            return;
        if (isReady) {
            const quint64 generation = readyGeneration;
            toMain([chunks, generation](RealtimeRecordingTranscription *s) {
                if (s)
                    s->enqueueAudio(chunks, generation);
            });
            return;
        }
        enqueuePreReadyChunks(chunks);
    }

    void enqueuePreReadyChunks(const QList<QByteArray> &chunks)
    {
        if (!didLogPreReadyBuffering) {
            didLogPreReadyBuffering = true;
            Log::debug("enqueuePreReadyChunks(_:)",
                QStringLiteral("Realtime Scribe buffering audio until session ready"), category);
        }
        preReadyChunks.append(chunks);
        const qsizetype n = preReadyChunks.size();
        if (n > maxPreReadyChunks) {
            preReadyChunks.remove(0, n - maxPreReadyChunks);
            droppedPreReadyChunks = true;
            Log::info("enqueuePreReadyChunks(_:)",
                QStringLiteral("Realtime Scribe pre-ready buffer overflow; dropped oldest chunks"), category,
                { { QStringLiteral("dropped_chunk_count"), QString::number(n - maxPreReadyChunks) },
                    { QStringLiteral("max_chunks"), QString::number(maxPreReadyChunks) } });
        }
    }

    void markReadyAndFlushBufferedAudio(quint64 generation)
    {
        QList<QByteArray> taken = std::exchange(preReadyChunks, {});
        isReady = true;
        readyGeneration = generation;
        const qsizetype count = taken.size();
        if (const auto rest = encoder->takePending())
            taken.append(*rest);
        sendOrKeep(taken);
        if (count > 0)
            Log::debug("markReadyAndFlushBufferedAudio()", QStringLiteral("Realtime Scribe flushed buffered audio"),
                category, { { QStringLiteral("chunk_count"), QString::number(count) } });
    }
};

// The queue and its state. The queue's work holds the state weakly and never the core, so
// the queue's thread is never the one that stops it.
struct RealtimeRecordingTranscription::Core {
    std::shared_ptr<SendState> state;
    SerialQueue queue { QStringLiteral("RealtimeRecordingTranscription.send") };

    void post(std::function<void(SendState &)> work)
    {
        queue.post([weak = std::weak_ptr<SendState>(state), work = std::move(work)] {
            if (const auto s = weak.lock())
                work(*s);
        });
    }
};

struct RealtimeRecordingTranscription::Outbound {
    QList<QByteArray> audio; // sent as frames of the socket `generation`
    quint64 generation = 0;
    std::shared_ptr<OneShotSignal::Outcome<TranscriptionResult>> finishWaiter; // set for the finish frame
    std::optional<ProcessRealtimeFinishRequest> finishRequest;
};

RealtimeRecordingTranscription::RealtimeRecordingTranscription(
    RecordingAPIClient apiClient, std::unique_ptr<RealtimePCMEncoding> encoder, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_apiClient(std::move(apiClient))
    , m_clock(clock)
    , m_core(std::make_shared<Core>())
    , m_lastServerMessageAt(clock.continuousNow())
{
    auto state = std::make_shared<SendState>();
    state->encoder = std::move(encoder);
    QPointer<RealtimeRecordingTranscription> guard(this);
    state->toMain = [guard](std::function<void(RealtimeRecordingTranscription *)> work) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [guard, work = std::move(work)] { work(guard.data()); },
            Qt::QueuedConnection);
    };
    m_core->state = std::move(state);
}

RealtimeRecordingTranscription::~RealtimeRecordingTranscription()
{
    tearDown(false);
}

void RealtimeRecordingTranscription::postToSendQueue(std::function<void(SendState &)> work) const
{
    m_core->post(std::move(work));
}

void RealtimeRecordingTranscription::appendAudio(const RealtimeAudioBuffer &buffer)
{
    postToSendQueue([buffer](SendState &s) { s.sendOrKeep(s.encoder->encode(buffer)); });
}

std::function<void(const RealtimeAudioBuffer &)> RealtimeRecordingTranscription::audioSink() const
{
    return [weak = std::weak_ptr<Core>(m_core)](const RealtimeAudioBuffer &buffer) {
        if (const auto core = weak.lock())
            core->post([buffer](SendState &s) { s.sendOrKeep(s.encoder->encode(buffer)); });
    };
}

QCoro::Task<void> RealtimeRecordingTranscription::start(StartOptions options, CancellationToken token)
{
    QPointer<RealtimeRecordingTranscription> self(this);
    tearDown(true);
    m_receivedResult = false;
    std::shared_ptr<RealtimeSocket> socket = co_await m_apiClient.makeRealtimeWebSocket();
    if (!self || token.isCancelled()) {
        socket->close(closeGoingAway);
        throw CancellationError();
    }
    // Every socket gets its own start frame and must answer its own "ready".
    m_socket = socket;
    ++m_generation;
    m_receiveConnections = {
        connect(socket.get(), &RealtimeSocket::textReceived, this,
            [this](const QString &text) {
                m_lastServerMessageAt = m_clock.continuousNow();
                handleServerMessage(RealtimeProtocol::readServerText(text));
            }),
        connect(socket.get(), &RealtimeSocket::dataReceived, this,
            [this](const QByteArray &data) {
                m_lastServerMessageAt = m_clock.continuousNow();
                handleServerMessage(RealtimeProtocol::readServerData(data));
            }),
        connect(socket.get(), &RealtimeSocket::failed, this, &RealtimeRecordingTranscription::receiveFailed),
    };

    auto waiter = std::make_shared<OneShotSignal::Outcome<bool>>();
    m_readyWaiter = waiter;
    const auto cancelId = token.onCancel([self] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self)
                    self->cancel();
            },
            Qt::QueuedConnection);
    });
    sendStartMessage(std::move(options), waiter);
    limitReadyWait(waiter, m_attempt);
    try {
        co_await OneShotSignal::Outcome<bool>::wait(waiter);
    } catch (...) {
        token.removeCallback(cancelId);
        throw;
    }
    token.removeCallback(cancelId);
}

QCoro::Task<void> RealtimeRecordingTranscription::sendStartMessage(
    StartOptions options, std::shared_ptr<OneShotSignal::Outcome<bool>> waiter)
{
    QPointer<RealtimeRecordingTranscription> self(this);
    const QJsonObject frame = RealtimeProtocol::startFrame(
        options.vocabulary, options.replacements, options.language, options.languages, options.liveTranscript);
    try {
        co_await sendJSON(frame);
    } catch (...) {
        if (self && m_readyWaiter == waiter) {
            m_readyWaiter.reset();
            waiter->fail(mapConnectionError(std::current_exception()));
        }
    }
}

QCoro::Task<void> RealtimeRecordingTranscription::limitReadyWait(
    std::shared_ptr<OneShotSignal::Outcome<bool>> waiter, CancellationToken attempt)
{
    QPointer<RealtimeRecordingTranscription> self(this);
    Clock *clock = &m_clock;
    const auto limit = m_apiClient.http().timeout();
    const bool elapsed = co_await clock->sleep(limit, attempt);
    if (!elapsed || !self || m_readyWaiter != waiter)
        co_return;
    // No "ready" within the request time-out: the caller falls back to the upload.
    m_readyWaiter.reset();
    const PlatformError timedOut = PlatformError::url(PlatformError::TimedOut);
    waiter->fail(std::make_exception_ptr(APIClientError::networkError(timedOut.localizedDescription, timedOut)));
}

QCoro::Task<void> RealtimeRecordingTranscription::sendJSON(QJsonObject frame)
{
    const std::shared_ptr<RealtimeSocket> socket = m_socket;
    if (!socket)
        throw RealtimeRecordingTranscriptionError(RealtimeRecordingTranscriptionError::Kind::NotConnected);
    co_await socket->sendText(RealtimeProtocol::serialize(frame));
}

void RealtimeRecordingTranscription::enqueueAudio(const QList<QByteArray> &chunks, quint64 generation)
{
    m_outbound.push_back(Outbound { chunks, generation, nullptr, std::nullopt });
    pumpOutbound();
}

void RealtimeRecordingTranscription::enqueueFinish(
    std::shared_ptr<OneShotSignal::Outcome<TranscriptionResult>> waiter, ProcessRealtimeFinishRequest request)
{
    m_resultWaiter = waiter;
    m_outbound.push_back(Outbound { {}, 0, std::move(waiter), std::move(request) });
    pumpOutbound();
}

// The send chain: one frame at a time, each after the previous send completed.
QCoro::Task<void> RealtimeRecordingTranscription::pumpOutbound()
{
    if (m_pumping)
        co_return;
    m_pumping = true;
    QPointer<RealtimeRecordingTranscription> self(this);
    while (self && !m_outbound.empty()) {
        Outbound item = std::move(m_outbound.front());
        m_outbound.pop_front();
        if (!item.finishWaiter) {
            for (const QByteArray &chunk : std::as_const(item.audio)) {
                if (!self || item.generation != m_generation)
                    break; // queued for a socket that is gone
                try {
                    co_await sendJSON(RealtimeProtocol::audioFrame(chunk));
                } catch (...) {
                    // A lost audio frame is dropped; the chain goes on.
                }
            }
            continue;
        }
        try {
            if (const auto rest = m_core->state->encoder->flush())
                co_await sendJSON(RealtimeProtocol::audioFrame(*rest));
            if (self)
                co_await sendJSON(item.finishRequest->toJSON());
        } catch (...) {
            if (self && m_resultWaiter == item.finishWaiter) {
                m_resultWaiter.reset();
                item.finishWaiter->fail(std::current_exception());
            }
        }
    }
    if (self)
        m_pumping = false;
}

QCoro::Task<TranscriptionResult> RealtimeRecordingTranscription::finish(
    ProcessRealtimeFinishRequest request, CancellationToken token)
{
    QPointer<RealtimeRecordingTranscription> self(this);
    auto waiter = std::make_shared<OneShotSignal::Outcome<TranscriptionResult>>();
    const auto cancelId = token.onCancel([self] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self)
                    self->cancel();
            },
            Qt::QueuedConnection);
    });
    // Behind every buffer appended so far.
    postToSendQueue([waiter, request](SendState &s) {
        if (s.droppedPreReadyChunks) {
            s.toMain([waiter](RealtimeRecordingTranscription *) {
                waiter->fail(sessionError(RealtimeRecordingTranscriptionError::Kind::MissedAudio));
            });
            return;
        }
        s.toMain([waiter, request](RealtimeRecordingTranscription *session) {
            if (!session)
                waiter->fail(sessionError(RealtimeRecordingTranscriptionError::Kind::NotConnected));
            else
                session->enqueueFinish(waiter, request);
        });
    });
    try {
        TranscriptionResult result = co_await OneShotSignal::Outcome<TranscriptionResult>::wait(waiter);
        token.removeCallback(cancelId);
        co_return result;
    } catch (...) {
        token.removeCallback(cancelId);
        throw;
    }
}

void RealtimeRecordingTranscription::handleServerMessage(const RealtimeServerMessage &message)
{
    using Kind = RealtimeServerMessage::Kind;
    switch (message.kind) {
    case Kind::Ready: {
        const quint64 generation = m_generation;
        postToSendQueue([generation](SendState &s) { s.markReadyAndFlushBufferedAudio(generation); });
        startWatchdog();
        if (const auto waiter = std::exchange(m_readyWaiter, nullptr))
            waiter->resolve(true);
        return;
    }
    case Kind::Transcript:
        if (onLiveTranscript)
            onLiveTranscript(message.text);
        return;
    case Kind::UndecodableResult:
        failPending(sessionError(RealtimeRecordingTranscriptionError::Kind::InvalidResponse));
        return;
    case Kind::Result: {
        m_receivedResult = true;
        m_watchdog.reset();
        for (const auto &c : std::as_const(m_receiveConnections))
            disconnect(c);
        m_receiveConnections.clear();
        if (const auto waiter = std::exchange(m_resultWaiter, nullptr))
            waiter->resolve(*message.result);
        if (m_socket)
            m_socket->close(closeNormal);
        return;
    }
    case Kind::Error:
        Log::notice("handleServerText(_:)", QStringLiteral("Realtime server error"), category,
            { { QStringLiteral("error"), message.text } });
        if (onConnectionLost)
            onConnectionLost(QStringLiteral("server error: ") + message.text);
        failPending(sessionError(RealtimeRecordingTranscriptionError::Kind::ServerError, message.text));
        return;
    case Kind::Ignored:
        return;
    }
}

void RealtimeRecordingTranscription::receiveFailed(const PlatformError &error)
{
    for (const auto &c : std::as_const(m_receiveConnections))
        disconnect(c);
    m_receiveConnections.clear();
    if (m_receivedResult)
        return;
    const int closeCode = m_socket ? m_socket->closeCode() : 0;
    const QString reason = error.localizedDescription + QStringLiteral(" (close code %1)").arg(closeCode);
    Log::notice("receiveLoop()", QStringLiteral("Realtime socket closed"), category,
        { { QStringLiteral("reason"), reason },
            { QStringLiteral("awaiting_result"), m_resultWaiter ? QStringLiteral("true") : QStringLiteral("false") } });
    if (onConnectionLost)
        onConnectionLost(reason);
    failPending(std::make_exception_ptr(APIClientError::networkError(error.localizedDescription, error)));
}

void RealtimeRecordingTranscription::startWatchdog()
{
    m_watchdog = m_clock.makeTimer(this);
    connect(m_watchdog.get(), &ClockTimer::timeout, this, &RealtimeRecordingTranscription::checkSilence);
    m_watchdog->start(watchdogPeriod, true);
}

void RealtimeRecordingTranscription::checkSilence()
{
    const double silence = std::chrono::duration<double>(m_clock.continuousNow() - m_lastServerMessageAt).count();
    if (silence > silenceLimitSeconds)
        connectionDied(silence);
}

void RealtimeRecordingTranscription::connectionDied(double silence)
{
    m_watchdog.reset();
    if (m_receivedResult)
        return;
    const QString reason = QString::asprintf("no message from the server for %.1f s", silence);
    Log::notice("connectionDied(silence:)", QStringLiteral("Realtime connection lost"), category,
        { { QStringLiteral("reason"), reason },
            { QStringLiteral("awaiting_result"), m_resultWaiter ? QStringLiteral("true") : QStringLiteral("false") } });
    if (onConnectionLost)
        onConnectionLost(reason);
    failPending(sessionError(RealtimeRecordingTranscriptionError::Kind::ConnectionLost));
    tearDown(false);
}

void RealtimeRecordingTranscription::failPending(std::exception_ptr error)
{
    const std::exception_ptr mapped = mapConnectionError(std::move(error));
    if (const auto waiter = std::exchange(m_readyWaiter, nullptr))
        waiter->fail(mapped);
    if (const auto waiter = std::exchange(m_resultWaiter, nullptr))
        waiter->fail(mapped);
}

std::exception_ptr RealtimeRecordingTranscription::mapConnectionError(std::exception_ptr error) const
{
    if (m_socket) {
        if (const auto status = m_socket->refusedStatus(); status && *status >= 400)
            return std::make_exception_ptr(APIClientError::httpError(*status, descriptionOf(error)));
    }
    return error;
}

void RealtimeRecordingTranscription::cancel()
{
    tearDown(false);
}

void RealtimeRecordingTranscription::tearDown(bool keepBufferedAudio)
{
    if (const auto waiter = std::exchange(m_readyWaiter, nullptr))
        waiter->fail(std::make_exception_ptr(CancellationError()));
    if (const auto waiter = std::exchange(m_resultWaiter, nullptr))
        waiter->fail(std::make_exception_ptr(CancellationError()));
    m_watchdog.reset();
    // Frames still queued belonged to the old socket: they are dropped, not sent on a new one.
    ++m_generation;
    for (const auto &c : std::as_const(m_receiveConnections))
        disconnect(c);
    m_receiveConnections.clear();
    if (const auto socket = std::exchange(m_socket, nullptr))
        socket->close(closeGoingAway);
    m_attempt.cancel();
    m_attempt = CancellationToken();
    // In order with the audio: what was appended before is on the queue already.
    postToSendQueue([keepBufferedAudio](SendState &s) {
        s.isReady = false;
        if (keepBufferedAudio)
            return;
        s.encoder->reset();
        s.preReadyChunks.clear();
        s.didLogPreReadyBuffering = false;
        s.droppedPreReadyChunks = false;
    });
}

} // namespace lirwen
