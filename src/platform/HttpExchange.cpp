#include "platform/HttpExchange.h"

#include "platform/Clock.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <atomic>
#include <mutex>

namespace lirwen {

namespace {

// The standard verbs go through their own calls, which every URL scheme understands.
QNetworkReply *send(QNetworkAccessManager &session, const HttpRequest &request)
{
    const QByteArray body = request.body.value_or(QByteArray());
    if (request.method == "GET" && !request.body)
        return session.get(request.request);
    if (request.method == "DELETE" && !request.body)
        return session.deleteResource(request.request);
    if (request.method == "POST")
        return session.post(request.request, body);
    if (request.method == "PUT")
        return session.put(request.request, body);
    return request.body ? session.sendCustomRequest(request.request, request.method, body)
                        : session.sendCustomRequest(request.request, request.method);
}

} // namespace

// What a cancel from another thread reaches: the exchange while it lives, cleared under the
// lock by its destructor, so a late cancel finds nothing instead of a deleted object.
struct HttpExchange::CancelLine {
    std::mutex mutex;
    HttpExchange *exchange = nullptr;
    std::atomic<bool> cancelled { false };
};

// Marks the time the reply spends delivering one of its signals through us. Qt's reply must
// not be aborted then: it would report its end twice. The exchange may be deleted meanwhile.
struct HttpExchange::ReplySignal {
    explicit ReplySignal(HttpExchange *exchange)
        : exchange(exchange)
    {
        ++exchange->m_replySignals;
    }
    ~ReplySignal()
    {
        if (exchange)
            --exchange->m_replySignals;
    }
    ReplySignal(const ReplySignal &) = delete;
    ReplySignal &operator=(const ReplySignal &) = delete;
    QPointer<HttpExchange> exchange;
};

HttpExchange::HttpExchange(QNetworkAccessManager &session, const HttpRequest &request, QObject *parent)
    : QObject(parent)
    , m_reply(send(session, request))
    , m_line(std::make_shared<CancelLine>())
{
    m_line->exchange = this;
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (!status())
            return;
        const ReplySignal inside(this);
        if (checkBodyLimit())
            return;
        emit headReceived();
    });
    connect(m_reply, &QIODevice::readyRead, this, [this] {
        const ReplySignal inside(this);
        if (checkBodyLimit())
            return;
        emit bodyArrived();
    });
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        const ReplySignal inside(this);
        emit progress(received, total);
    });
    connect(m_reply, &QNetworkReply::finished, this, &HttpExchange::onFinished);
    // A session deleted with its replies ends the exchange too.
    connect(m_reply, &QObject::destroyed, this, &HttpExchange::onFinished);
    if (m_reply->isFinished())
        QMetaObject::invokeMethod(this, &HttpExchange::onFinished, Qt::QueuedConnection);
}

HttpExchange::~HttpExchange()
{
    {
        std::lock_guard lock(m_line->mutex);
        m_line->exchange = nullptr;
    }
    releaseToken();
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    if (m_replySignals > 0) {
        // Deleted from inside one of the reply's signals: the reply stops on its next turn.
        QNetworkReply *reply = m_reply;
        QMetaObject::invokeMethod(
            reply,
            [reply] {
                if (!reply->isFinished())
                    reply->abort();
                reply->deleteLater();
            },
            Qt::QueuedConnection);
        return;
    }
    if (!m_reply->isFinished())
        m_reply->abort();
    // Later: the destructor may run inside one of the reply's own signals.
    m_reply->deleteLater();
}

std::unique_ptr<ClockTimer> HttpExchange::makeLimit(Clock &clock, bool &passed)
{
    std::unique_ptr<ClockTimer> timer = clock.makeTimer();
    // The exchange as context: a test clock fires its timers from its own thread.
    connect(timer.get(), &ClockTimer::timeout, this, [this, &passed] {
        if (m_finished)
            return;
        passed = true;
        abortNow();
    });
    return timer;
}

void HttpExchange::setDeadline(Clock &clock, std::chrono::milliseconds limit)
{
    if (m_finished)
        return;
    m_deadline = makeLimit(clock, m_deadlinePassed);
    m_deadline->start(limit, false);
}

void HttpExchange::setIdleLimit(Clock &clock, std::chrono::milliseconds limit)
{
    if (m_finished)
        return;
    if (!m_idleWait) {
        connect(m_reply, &QNetworkReply::uploadProgress, this, &HttpExchange::restartIdleWait);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpExchange::restartIdleWait);
        connect(m_reply, &QIODevice::readyRead, this, &HttpExchange::restartIdleWait);
        connect(m_reply, &QNetworkReply::downloadProgress, this, &HttpExchange::restartIdleWait);
    }
    m_idleLimit = limit;
    m_idleWait = makeLimit(clock, m_idleLimitPassed);
    restartIdleWait();
}

void HttpExchange::restartIdleWait()
{
    if (m_idleWait && !m_finished)
        m_idleWait->start(m_idleLimit, false);
}

void HttpExchange::guardRedirects(std::function<bool(const QUrl &)> allowed)
{
    // Only a user-verified redirect waits for redirectAllowed; under any other policy Qt has
    // followed it already.
    connect(m_reply, &QNetworkReply::redirected, this, [this, allowed = std::move(allowed)](const QUrl &target) {
        if (allowed(target)) {
            emit m_reply->redirectAllowed();
            return;
        }
        m_redirectRefused = true;
        abortNow();
    });
}

void HttpExchange::setBodyLimit(qint64 bytes)
{
    m_bodyLimit = bytes;
}

bool HttpExchange::checkBodyLimit()
{
    if (m_bodyLimit < 0 || !m_reply)
        return false;
    if (!m_bodyLimitPassed) {
        bool announced = false;
        const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
        const qint64 received = m_bodyTaken + m_reply->bytesAvailable();
        if ((!announced || length <= m_bodyLimit) && received <= m_bodyLimit)
            return false;
        m_bodyLimitPassed = true;
        // The reply may not be aborted from inside its own signals (see ReplySignal).
        if (m_replySignals > 0)
            QMetaObject::invokeMethod(this, &HttpExchange::abortNow, Qt::QueuedConnection);
        else
            abortNow();
    }
    // What arrives until the abort lands is dropped as it comes.
    if (m_reply && m_reply->isOpen())
        m_reply->skip(m_reply->bytesAvailable());
    return true;
}

void HttpExchange::cancelOn(const CancellationToken &token)
{
    releaseToken();
    if (m_finished)
        return;
    m_token = token;
    m_tokenCallback = token.onCancel([line = m_line] { cancelThrough(line); });
}

void HttpExchange::releaseToken()
{
    if (m_token)
        m_token->removeCallback(m_tokenCallback);
    m_token.reset();
}

void HttpExchange::cancel()
{
    cancelThrough(m_line);
}

void HttpExchange::cancelThrough(const std::shared_ptr<CancelLine> &line)
{
    line->cancelled.store(true);
    HttpExchange *here = nullptr;
    {
        std::lock_guard lock(line->mutex);
        if (!line->exchange)
            return;
        if (line->exchange->thread() != QThread::currentThread() || line->exchange->m_replySignals > 0) {
            // A queued call to a deleted object is dropped with it. On the reply's thread this
            // is a cancel from inside one of its signals, which must return first.
            QMetaObject::invokeMethod(line->exchange, &HttpExchange::abortNow, Qt::QueuedConnection);
            return;
        }
        here = line->exchange;
    }
    // On its own thread nothing can delete the exchange before this returns; abort outside the
    // lock, as the end of the transfer may resume code that destroys it.
    here->abortNow();
}

void HttpExchange::abortNow()
{
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
}

void HttpExchange::onFinished()
{
    if (m_finished)
        return;
    checkBodyLimit();
    m_finished = true;
    if (m_deadline)
        m_deadline->stop();
    if (m_idleWait)
        m_idleWait->stop();
    releaseToken();
    emit ended();
}

QCoro::Task<void> HttpExchange::finished()
{
    if (m_finished)
        co_return;
    co_await qCoro(this, &HttpExchange::ended);
}

bool HttpExchange::wasCancelled() const
{
    return m_line->cancelled.load();
}

std::optional<int> HttpExchange::status() const
{
    if (!m_reply)
        return std::nullopt;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return std::nullopt;
    return status.toInt();
}

std::optional<QByteArray> HttpExchange::header(const QByteArray &name) const
{
    if (!m_reply || !m_reply->hasRawHeader(name))
        return std::nullopt;
    return m_reply->rawHeader(name);
}

QUrl HttpExchange::url() const
{
    return m_reply ? m_reply->url() : QUrl();
}

QByteArray HttpExchange::read(qint64 maxBytes)
{
    if (!m_reply || m_bodyLimitPassed)
        return {};
    QByteArray bytes = maxBytes < 0 ? m_reply->readAll() : m_reply->read(maxBytes);
    m_bodyTaken += bytes.size();
    return bytes;
}

QString HttpExchange::errorString() const
{
    return m_reply ? m_reply->errorString() : QString();
}

bool HttpExchange::hasNetworkError() const
{
    return !m_reply || m_reply->error() != QNetworkReply::NoError;
}

std::optional<PlatformError> HttpExchange::failure() const
{
    if (wasCancelled() || !m_reply)
        return PlatformError::url(PlatformError::Cancelled);
    if (m_bodyLimitPassed)
        return PlatformError::url(PlatformError::DataLengthExceedsMaximum);
    const QNetworkReply::NetworkError error = m_reply->error();
    if (m_deadlinePassed || m_idleLimitPassed)
        return PlatformError::fromNetworkError(QNetworkReply::OperationCanceledError, m_reply->errorString(), true);
    if (m_redirectRefused)
        return PlatformError::fromNetworkError(QNetworkReply::InsecureRedirectError, m_reply->errorString());
    if (error == QNetworkReply::NoError)
        return std::nullopt;
    // Qt also sets an error for HTTP error statuses (400 even as a protocol error); the transfer
    // broke when the error is of the network layer, or when no status came back.
    if (int(error) >= 200 && status())
        return std::nullopt;
    return PlatformError::fromNetworkError(
        error, m_reply->errorString(), error == QNetworkReply::OperationCanceledError);
}

} // namespace lirwen
