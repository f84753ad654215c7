#include "backend/ConversationEventStream.h"

#include "backend/APIClientError.h"
#include "backend/APIHTTPClient.h"
#include "platform/CancellationToken.h"

#include <QCoroSignal>
#include <QNetworkReply>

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

ConversationEventStream::ConversationEventStream(QNetworkReply *reply)
    : m_reply(reply)
{
    connect(reply, &QNetworkReply::metaDataChanged, this, &ConversationEventStream::onMetaData);
    connect(reply, &QIODevice::readyRead, this, &ConversationEventStream::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &ConversationEventStream::onFinished);
}

ConversationEventStream::~ConversationEventStream()
{
    cancel();
    if (m_reply)
        m_reply->deleteLater();
}

void ConversationEventStream::cancel()
{
    if (m_finished)
        return;
    m_cancelledByUs = true;
    fail(std::make_exception_ptr(CancellationError()), false);
    stopReply();
}

void ConversationEventStream::stopReply()
{
    // The stream has ended: nothing more is read, and the transfer stops.
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    if (!m_reply->isFinished())
        m_reply->abort();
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
    if (m_headChecked || m_finished || !m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    m_headChecked = true;
    if (status.toInt() != 200) {
        // The body of a failed stream is not read.
        fail(std::make_exception_ptr(
                 APIClientError::httpError(status.toInt(), QStringLiteral("Conversation stream failed"))),
            true);
        stopReply();
    }
}

void ConversationEventStream::onReadyRead()
{
    onMetaData();
    if (m_finished || !m_reply || !m_headChecked)
        return;
    try {
        for (const QString &line : m_splitter.append(m_reply->readAll())) {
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
    if (m_finished || !m_reply)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    const bool hasStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (error != QNetworkReply::NoError && (int(error) < 200 || !hasStatus)) {
        if (m_cancelledByUs) {
            fail(std::make_exception_ptr(CancellationError()), false);
            return;
        }
        // Qt ends an idle transfer with OperationCanceledError; we never aborted, so it timed out.
        const PlatformError cause = PlatformError::fromNetworkError(
            error, m_reply->errorString(), error == QNetworkReply::OperationCanceledError);
        fail(std::make_exception_ptr(APIClientError::networkError(cause.localizedDescription, cause)), true);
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
