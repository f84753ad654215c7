#pragma once

#include <QByteArray>
#include <QHash>
#include <QHttpServerRequest>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QUrlQuery>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QHttpServerResponder;
class QTcpSocket;
class QWebSocket;

namespace lirwen::test {

// One request as the fake backend received it.
struct RecordedRequest {
    QByteArray method;
    QString path;
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers; // in the order received
    QByteArray body;

    // Case-insensitive, as HTTP header names are.
    std::optional<QByteArray> header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const { return header(name).has_value(); }
    // The body as a JSON object; empty when it is none.
    QJsonObject json() const;
};

// What a flood sent before it ended, for tests that check the client stopped reading.
struct FloodTally {
    qint64 sent = 0; // body bytes handed to the connection
    bool clientLeft = false; // the client closed the connection before the body's end
    bool ended = false; // the whole body went out, or the client left
};

// What the fake backend does with one request.
struct FakeReply {
    enum class Mode {
        Respond, // status and body, after the delay
        Stall, // accept the request and never answer
        Drop, // close the connection without an answer
        Truncate, // send the headers and half the body, then close
        Trickle, // status and headers, then the body in chunks; an empty body never ends
        Flood, // status and headers, then the body made as the client reads it
    };

    Mode mode = Mode::Respond;
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers; // besides the type and the length
    std::chrono::milliseconds delay { 0 };
    std::chrono::milliseconds interval { 0 }; // between the chunks of a trickle
    int chunkSize = 1;
    QByteArray floodUnit; // repeated after the body
    qint64 floodBytes = 0; // of the whole body; 0: it never ends
    bool announceLength = false; // of a flood
    std::shared_ptr<FloodTally> tally; // of a flood's latest answer, shared by every copy of the reply

    static FakeReply json(const QJsonObject &object, int status = 200);
    // JSON text as it is, also text that does not parse.
    static FakeReply rawJson(QByteArray body, int status = 200)
    {
        return text(std::move(body), status, "application/json");
    }
    static FakeReply text(QByteArray body, int status, QByteArray contentType = "text/plain");
    static FakeReply stall() { return { Mode::Stall }; }
    static FakeReply drop() { return { Mode::Drop }; }
    static FakeReply truncated(QByteArray body) { return { Mode::Truncate, 200, std::move(body) }; }
    // A slow body: `chunkSize` bytes every `interval`.
    static FakeReply trickle(QByteArray body, std::chrono::milliseconds interval, int chunkSize = 1);
    // A body of `total` bytes (0: without end) made as it goes out: `prefix`, then `unit` over and
    // over, so a test can send far more than it could hold. Without `announceLength` the
    // server says no length and closes the connection at the end.
    static FakeReply flood(QByteArray prefix, QByteArray unit, qint64 total = 0, bool announceLength = false);
    FakeReply after(std::chrono::milliseconds wait) const
    {
        FakeReply r = *this;
        r.delay = wait;
        return r;
    }
    FakeReply withHeader(QByteArray name, QByteArray value) const
    {
        FakeReply r = *this;
        r.headers.append({ std::move(name), std::move(value) });
        return r;
    }
    FakeReply withRetryAfter(QByteArray value) const { return withHeader("Retry-After", std::move(value)); }
};

// The one HTTP server of the tests: a real server on loopback (port 0) that records every
// request and answers each path as the test scripted it. The fake services (hosted auth, chat
// routing, upload recorders, event streams, the realtime peer) are sets of routes on it.
// Paths nobody scripted go to the fallback handler, or get 404.
class FakeBackend : public QObject {
    Q_OBJECT
public:
    // A responder-form handler: it answers through the responder, later or never.
    using Handler = std::function<void(const RecordedRequest &, QHttpServerResponder &&)>;

    explicit FakeBackend(QObject *parent = nullptr);
    ~FakeBackend() override;

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>", to be used as the client's base URL.
    QString baseURL() const;

    // The answer to every request for the path, after any queued ones.
    void setReply(const QString &path, FakeReply reply);
    // A one-time answer for the next request of the path.
    void queueReply(const QString &path, FakeReply reply);
    // Hands requests for the path to the handler instead of a scripted reply.
    void setHandler(const QString &path, Handler handler);
    // Answers every path that has no handler and no scripted reply.
    void setFallbackHandler(Handler handler) { m_fallback = std::move(handler); }

    // Accepts WebSocket upgrades on the path and hands each socket over.
    using WebSocketHandler = std::function<void(std::unique_ptr<QWebSocket>, const RecordedRequest &)>;
    void setWebSocketHandler(const QString &path, WebSocketHandler handler);
    // Answers upgrades on the path with this HTTP status instead (0 accepts again).
    void refuseWebSocket(const QString &path, int status) { m_webSocketRefusals.insert(path, status); }

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QString &path) const;
    int requestCount(const QString &path) const { return int(requests(path).size()); }
    void clearRequests() { m_requests.clear(); }

    // Writes one scripted reply through a responder (for handlers that answer in part).
    static void respond(const FakeReply &reply, QHttpServerResponder &&responder);

signals:
    void requestReceived(const lirwen::test::RecordedRequest &request);

private:
    class Server;
    friend class Server;
    void handle(const RecordedRequest &request, QHttpServerResponder &&responder);
    bool handleUpgrade(const RecordedRequest &request, QHttpServerResponder &&responder);
    void takeWebSockets();

    std::unique_ptr<Server> m_server;
    quint16 m_port = 0;
    QList<RecordedRequest> m_requests;
    QHash<QString, FakeReply> m_standing;
    QHash<QString, QQueue<FakeReply>> m_queued;
    QHash<QString, Handler> m_handlers;
    Handler m_fallback;
    QHash<QString, WebSocketHandler> m_webSocketHandlers;
    QHash<QString, int> m_webSocketRefusals;
    QQueue<RecordedRequest> m_upgrades; // accepted, waiting for Qt to hand the socket over
};

// The request line's method word ("GET", "POST", …) of a received request.
QByteArray httpMethodName(QHttpServerRequest::Method method);

// A loopback port that refuses connections (nothing listens on it).
quint16 closedLoopbackPort();

} // namespace lirwen::test
