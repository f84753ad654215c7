#include "backend/ConversationEventStream.h"

#include "backend/APIClientError.h"
#include "backend/APIHTTPClient.h"
#include "platform/CancellationToken.h"

#include <QCoroSignal>

namespace lirwen {

namespace {

const QString endpoint = QStringLiteral("/conversation/stream");

void reportStreamFailure(const std::exception_ptr &error)
{
    std::optional<PlatformError> platformError;
    QString details;
    try {
        std::rethrow_exception(error);
    } catch (const APIClientError &e) {
        platformError = e.cause();
        details = e.message();
    } catch (const ConversationDecodingError &e) {
        platformError = e.platformError();
        details = e.message() + QStringLiteral(" ") + e.detail();
    } catch (const std::exception &e) {
        details = QString::fromUtf8(e.what());
    }
    APIHTTPClient::reportFailure(platformError, endpoint, QStringLiteral("stream_response"),
        QStringLiteral("stream_failed"), std::nullopt, details);
}

} // namespace

ConversationEventStream::ConversationEventStream(std::unique_ptr<HttpExchange> exchange)
    : m_exchange(std::move(exchange))
{
    m_exchange->setBodyLimit(maxAnswerBytes);
    connect(m_exchange.get(), &HttpExchange::headReceived, this, &ConversationEventStream::onMetaData);
    connect(m_exchange.get(), &HttpExchange::bodyArrived, this, &ConversationEventStream::onReadyRead);
    connect(m_exchange.get(), &HttpExchange::ended, this, &ConversationEventStream::onFinished);
}

ConversationEventStream::~ConversationEventStream()
{
    cancel();
}

void ConversationEventStream::cancel()
{
    if (m_finished)
        return;
    fail(std::make_exception_ptr(CancellationError()), false);
    stopReply();
}

void ConversationEventStream::stopReply()
{
    // The stream has ended: nothing more is read, and the transfer stops.
    m_exchange->disconnect(this);
    m_exchange->cancel();
}

QCoro::Task<std::optional<ConversationStreamEvent>> ConversationEventStream::next()
{
    QPointer<ConversationEventStream> self(this);
    for (;;) {
        if (!self)
            throw CancellationError();
        if (!m_events.empty()) {
            ConversationStreamEvent event = std::move(m_events.front());
            m_events.pop_front();
            co_return event;
        }
        if (m_finished) {
            if (m_error)
                std::rethrow_exception(m_error);
            co_return std::nullopt;
        }
        OneShotSignal wake;
        m_wake = &wake;
        co_await qCoro(&wake, &OneShotSignal::fired);
    }
}

void ConversationEventStream::onMetaData()
{
    if (m_headChecked || m_finished)
        return;
    const std::optional<int> status = m_exchange->status();
    if (!status)
        return;
    m_headChecked = true;
    if (*status != 200) {
        // The body of a failed stream is not read.
        fail(std::make_exception_ptr(APIClientError::httpError(*status, QStringLiteral("Conversation stream failed"))),
            true);
        stopReply();
    }
}

void ConversationEventStream::onReadyRead()
{
    onMetaData();
    if (m_finished || !m_headChecked)
        return;
    try {
        for (const QString &line : m_splitter.append(m_exchange->read())) {
            if (m_finished)
                return;
            push(m_parser.handleLine(line));
        }
    } catch (...) {
        fail(std::current_exception(), true);
        stopReply();
    }
}

void ConversationEventStream::onFinished()
{
    if (m_finished)
        return;
    if (const std::optional<PlatformError> cause = m_exchange->failure()) {
        if (m_exchange->wasCancelled()) {
            fail(std::make_exception_ptr(CancellationError()), false);
            return;
        }
        fail(std::make_exception_ptr(APIClientError::networkError(cause->localizedDescription, *cause)), true);
        return;
    }
    onMetaData();
    if (m_finished)
        return;
    if (!m_headChecked) {
        fail(std::make_exception_ptr(APIClientError::invalidResponse()), true);
        return;
    }
    onReadyRead();
    if (m_finished)
        return;
    try {
        if (auto last = m_splitter.finish())
            push(m_parser.handleLine(*last));
        push(m_parser.finish());
    } catch (...) {
        fail(std::current_exception(), true);
        return;
    }
    finishNormally();
}

void ConversationEventStream::push(std::optional<ConversationStreamEvent> event)
{
    if (!event)
        return;
    m_events.push_back(std::move(*event));
    wakeReader();
}

void ConversationEventStream::fail(std::exception_ptr error, bool report)
{
    if (m_finished)
        return;
    m_finished = true;
    m_error = error;
    if (report)
        reportStreamFailure(error);
    wakeReader();
}

void ConversationEventStream::finishNormally()
{
    m_finished = true;
    wakeReader();
}

} // namespace lirwen

namespace lirwen {

void ConversationEventStream::wakeReader()
{
    if (OneShotSignal *wake = m_wake) {
        m_wake = nullptr;
        wake->fire();
    }
}

} // namespace lirwen
