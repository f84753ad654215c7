#pragma once

#include "platform/CancellationToken.h"
#include "platform/PlatformError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace lirwen {

class Clock;
class ClockTimer;

// One HTTP request: Qt keeps the method and the body outside QNetworkRequest.
struct HttpRequest {
    QNetworkRequest request;
    QByteArray method = "GET";
    std::optional<QByteArray> body;
};

// The one place the program sends HTTP. An exchange lives on the thread of its session (the
// thread that made it) and owns its reply. The answer's head and body can be read as they
// arrive (headReceived, bodyArrived) or once the exchange has ended. cancel() and a cancelled
// token work from any thread: the abort itself always runs on the reply's thread.
class HttpExchange final : public QObject {
    Q_OBJECT
public:
    HttpExchange(QNetworkAccessManager &session, const HttpRequest &request, QObject *parent = nullptr);
    ~HttpExchange() override;
    HttpExchange(const HttpExchange &) = delete;
    HttpExchange &operator=(const HttpExchange &) = delete;

    // Ends the whole exchange once `limit` has passed on `clock`, however steadily the data
    // arrive; it then fails as timed out.
    void setDeadline(Clock &clock, std::chrono::milliseconds limit);
    // Ends the exchange as timed out once no byte has gone up or come down for `limit` on
    // `clock`; each part of the request sent and each part of the answer received starts the
    // wait anew.
    void setIdleLimit(Clock &clock, std::chrono::milliseconds limit);
    // Asks `allowed` before each redirect (the request's redirect policy must be the
    // user-verified one); a refused redirect ends the exchange. Call it once, at the start.
    void guardRedirects(std::function<bool(const QUrl &)> allowed);
    // Ends the exchange once its answer's body is longer than `bytes`: at the head when it
    // announces a longer Content-Length, otherwise as soon as the bytes received pass it. What
    // came beyond is dropped, never held or handed on; failure() is then
    // DataLengthExceedsMaximum. Call it at the start.
    void setBodyLimit(qint64 bytes);
    // Cancels the exchange when the token is cancelled, until the exchange ends.
    void cancelOn(const CancellationToken &token);

    // Safe from any thread. On the reply's thread the transfer stops before this returns,
    // except from inside one of the exchange's own signals: the reply is still delivering
    // then, so the abort waits for its next turn (the exchange already counts as cancelled).
    void cancel();

    // Waits until the exchange has ended: answered, failed, cancelled, past its deadline or idle
    // for longer than its idle limit.
    QCoro::Task<void> finished();
    bool isFinished() const { return m_finished; }

    bool wasCancelled() const;
    bool deadlinePassed() const { return m_deadlinePassed; }
    bool idleLimitPassed() const { return m_idleLimitPassed; }
    bool redirectRefused() const { return m_redirectRefused; }
    bool bodyLimitPassed() const { return m_bodyLimitPassed; }

    // The HTTP status, once the head has arrived; none for an answer that is not HTTP.
    std::optional<int> status() const;
    std::optional<QByteArray> header(const QByteArray &name) const;
    // The address last asked (after redirects).
    QUrl url() const;
    // The body bytes that have arrived and were not read yet; at most `maxBytes` when given.
    QByteArray read(qint64 maxBytes = -1);

    // Qt's own error of the transfer, as it reports it.
    QString errorString() const;
    bool hasNetworkError() const;

    // The failure of the transfer itself, as a URL-loading error: our cancel, the deadline,
    // the idle limit, a refused redirect, the body limit, a failure of the network layer, or an
    // error that came without an HTTP status. None when an HTTP answer came back, whatever its
    // status. Qt ends an idle transfer as "cancelled"; when we did not cancel, that is a time-out.
    std::optional<PlatformError> failure() const;

signals:
    void headReceived();
    void bodyArrived();
    void progress(qint64 received, qint64 total);
    void ended();

private:
    struct CancelLine;
    struct ReplySignal;
    static void cancelThrough(const std::shared_ptr<CancelLine> &line);
    void abortNow();
    void onFinished();
    void releaseToken();
    void restartIdleWait();
    // True once the body is over its limit; the first time, ends the exchange.
    bool checkBodyLimit();
    // A timer on `clock` that, once it fires, sets `passed` and ends the exchange.
    std::unique_ptr<ClockTimer> makeLimit(Clock &clock, bool &passed);

    QPointer<QNetworkReply> m_reply; // none once its session deleted it
    std::shared_ptr<CancelLine> m_line;
    std::unique_ptr<ClockTimer> m_deadline;
    std::unique_ptr<ClockTimer> m_idleWait;
    std::chrono::milliseconds m_idleLimit { 0 };
    std::optional<CancellationToken> m_token;
    CancellationToken::CallbackId m_tokenCallback = 0;
    int m_replySignals = 0; // how deep we are inside the reply's own signals
    qint64 m_bodyLimit = -1; // none
    qint64 m_bodyTaken = 0; // the body bytes read() has handed out
    bool m_finished = false;
    bool m_deadlinePassed = false;
    bool m_idleLimitPassed = false;
    bool m_redirectRefused = false;
    bool m_bodyLimitPassed = false;
};

} // namespace lirwen
