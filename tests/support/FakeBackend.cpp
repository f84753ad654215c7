#include "support/FakeBackend.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>

namespace lirwen::test {

std::optional<QByteArray> RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

QJsonObject RecordedRequest::json() const
{
    return QJsonDocument::fromJson(body).object();
}

FakeReply FakeReply::json(const QJsonObject &object, int status)
{
    FakeReply r;
    r.status = status;
    r.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return r;
}

FakeReply FakeReply::text(QByteArray body, int status, QByteArray contentType)
{
    FakeReply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

FakeReply FakeReply::trickle(QByteArray body, std::chrono::milliseconds interval, int chunkSize)
{
    FakeReply r;
    r.mode = Mode::Trickle;
    r.body = std::move(body);
    r.interval = interval;
    r.chunkSize = chunkSize;
    return r;
}

FakeReply FakeReply::flood(QByteArray prefix, QByteArray unit, qint64 total, bool announceLength)
{
    FakeReply r;
    r.mode = Mode::Flood;
    r.body = std::move(prefix);
    r.floodUnit = unit.isEmpty() ? QByteArray(" ") : std::move(unit);
    r.floodBytes = total;
    r.announceLength = announceLength && total > 0;
    r.tally = std::make_shared<FloodTally>();
    return r;
}

// The catch-all server: every request reaches FakeBackend::handle with its own socket.
class FakeBackend::Server final : public QAbstractHttpServer {
public:
    explicit Server(FakeBackend *owner)
        : m_owner(owner)
    {
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        RecordedRequest recorded;
        recorded.method = httpMethodName(request.method());
        recorded.path = request.url().path();
        recorded.query = request.query();
        recorded.headers = request.headers();
        recorded.body = request.body();
        // An upgrade is accepted by writing nothing; Qt then hands the socket to its own
        // WebSocket server and announces it.
        if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0
            && m_owner->handleUpgrade(recorded, makeResponder(request, socket)))
            return true;
        m_owner->handle(recorded, makeResponder(request, socket));
        return true;
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override { }

private:
    FakeBackend *m_owner;
};

FakeBackend::FakeBackend(QObject *parent)
    : QObject(parent)
    , m_server(std::make_unique<Server>(this))
{
    m_port = m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server.get(), &QAbstractHttpServer::newWebSocketConnection, this, &FakeBackend::takeWebSockets);
}

FakeBackend::~FakeBackend() = default;

QString FakeBackend::baseURL() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void FakeBackend::setReply(const QString &path, FakeReply reply)
{
    m_standing.insert(path, std::move(reply));
}

void FakeBackend::queueReply(const QString &path, FakeReply reply)
{
    m_queued[path].enqueue(std::move(reply));
}

void FakeBackend::setHandler(const QString &path, Handler handler)
{
    m_handlers.insert(path, std::move(handler));
}

void FakeBackend::setWebSocketHandler(const QString &path, WebSocketHandler handler)
{
    m_webSocketHandlers.insert(path, std::move(handler));
}

bool FakeBackend::handleUpgrade(const RecordedRequest &request, QHttpServerResponder &&responder)
{
    if (!m_webSocketHandlers.contains(request.path))
        return false;
    m_requests.append(request);
    emit requestReceived(request);
    if (const int status = m_webSocketRefusals.value(request.path, 0); status != 0) {
        respond(
            FakeReply::json({ { QStringLiteral("error"), QStringLiteral("refused") } }, status), std::move(responder));
        return true;
    }
    m_upgrades.enqueue(request);
    return true;
}

void FakeBackend::takeWebSockets()
{
    while (m_server->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = m_server->nextPendingWebSocketConnection();
        const RecordedRequest request = m_upgrades.isEmpty() ? RecordedRequest {} : m_upgrades.dequeue();
        const QString path = socket->requestUrl().path();
        if (const auto handler = m_webSocketHandlers.constFind(path); handler != m_webSocketHandlers.constEnd())
            (*handler)(std::move(socket), request);
    }
}

QList<RecordedRequest> FakeBackend::requests(const QString &path) const
{
    QList<RecordedRequest> out;
    for (const auto &r : m_requests)
        if (r.path == path)
            out.append(r);
    return out;
}

void FakeBackend::handle(const RecordedRequest &request, QHttpServerResponder &&responder)
{
    m_requests.append(request);
    emit requestReceived(request);
    if (const auto handler = m_handlers.constFind(request.path); handler != m_handlers.constEnd()) {
        (*handler)(request, std::move(responder));
        return;
    }
    auto queued = m_queued.find(request.path);
    if (queued != m_queued.end() && !queued->isEmpty()) {
        respond(queued->dequeue(), std::move(responder));
        return;
    }
    if (const auto standing = m_standing.constFind(request.path); standing != m_standing.constEnd()) {
        respond(*standing, std::move(responder));
        return;
    }
    if (m_fallback) {
        m_fallback(request, std::move(responder));
        return;
    }
    respond(FakeReply::json({ { QStringLiteral("error"), QStringLiteral("Not found") } }, 404), std::move(responder));
}

namespace {

void writeHead(const FakeReply &reply, QHttpServerResponder &responder)
{
    const bool endless = reply.mode == FakeReply::Mode::Trickle && reply.body.isEmpty();
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    // A body without end, or a flood that does not say its length, ends with the connection.
    if (reply.mode == FakeReply::Mode::Flood && reply.announceLength)
        responder.writeHeader("Content-Length", QByteArray::number(reply.floodBytes));
    else if (reply.mode == FakeReply::Mode::Flood || endless)
        responder.writeHeader("Connection", "close");
    else
        responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto &[name, value] : reply.headers)
        responder.writeHeader(name, value);
}

void trickle(const FakeReply &reply, std::shared_ptr<QHttpServerResponder> responder, QTcpSocket *socket)
{
    // The socket is the timer's parent: the trickle ends when the client goes.
    auto *timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [timer, responder, sent, reply] {
        if (reply.body.isEmpty()) {
            responder->writeBody(QByteArray(reply.chunkSize, ' '));
            return;
        }
        responder->writeBody(reply.body.mid(*sent, reply.chunkSize));
        *sent += reply.chunkSize;
        if (*sent >= reply.body.size())
            timer->stop();
    });
    timer->start(reply.interval);
}

// Writes a flood as the connection drains, a piece at a time: the test never holds the body.
class FloodWriter final : public QObject {
public:
    FloodWriter(const FakeReply &reply, std::shared_ptr<QHttpServerResponder> responder, QTcpSocket *socket)
        : QObject(socket)
        , m_responder(std::move(responder))
        , m_socket(socket)
        , m_prefix(reply.body)
        , m_total(reply.floodBytes)
        , m_closeAtEnd(!reply.announceLength)
        , m_tally(reply.tally ? reply.tally : std::make_shared<FloodTally>())
    {
        // A standing reply floods each request anew; the tally tells of the latest.
        *m_tally = FloodTally();
        while (m_piece.size() < pieceBytes)
            m_piece += reply.floodUnit;
        connect(socket, &QTcpSocket::bytesWritten, this, &FloodWriter::pump);
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            if (!m_tally->ended)
                m_tally->clientLeft = true;
            m_tally->ended = true;
        });
        pump();
    }

private:
    static constexpr qsizetype pieceBytes = 64 * 1024;
    static constexpr qint64 queuedBytes = 256 * 1024; // what may wait in the socket

    void pump()
    {
        while (!m_tally->ended && m_socket->state() == QAbstractSocket::ConnectedState
            && m_socket->bytesToWrite() < queuedBytes) {
            if (m_total > 0 && m_tally->sent >= m_total) {
                m_tally->ended = true;
                if (m_closeAtEnd)
                    m_socket->disconnectFromHost();
                return;
            }
            QByteArray next = m_tally->sent < m_prefix.size() ? m_prefix.mid(m_tally->sent) : m_piece;
            if (m_total > 0)
                next.truncate(qsizetype(std::min<qint64>(next.size(), m_total - m_tally->sent)));
            m_responder->writeBody(next);
            m_tally->sent += next.size();
        }
    }

    std::shared_ptr<QHttpServerResponder> m_responder;
    QTcpSocket *m_socket;
    QByteArray m_prefix;
    QByteArray m_piece; // whole units
    qint64 m_total;
    bool m_closeAtEnd;
    std::shared_ptr<FloodTally> m_tally;
};

} // namespace

void FakeBackend::respond(const FakeReply &reply, QHttpServerResponder &&responder)
{
    // The socket is the timers' context: a reply due after the client left is dropped with it.
    QTcpSocket *socket = responder.socket();
    auto shared = std::make_shared<QHttpServerResponder>(std::move(responder));
    const auto answer = [reply, shared, socket] {
        switch (reply.mode) {
        case FakeReply::Mode::Stall:
            return;
        case FakeReply::Mode::Drop:
            socket->abort();
            return;
        case FakeReply::Mode::Truncate:
            shared->writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
            shared->writeHeader("Content-Type", reply.contentType);
            shared->writeHeader("Content-Length", QByteArray::number(reply.body.size() * 2 + 1));
            shared->writeBody(reply.body.left(reply.body.size() / 2));
            QTimer::singleShot(50, socket, [socket] { socket->abort(); });
            return;
        case FakeReply::Mode::Respond:
        case FakeReply::Mode::Trickle:
        case FakeReply::Mode::Flood:
            writeHead(reply, *shared);
            if (reply.mode == FakeReply::Mode::Respond)
                shared->writeBody(reply.body);
            else if (reply.mode == FakeReply::Mode::Trickle)
                trickle(reply, shared, socket);
            else
                new FloodWriter(reply, shared, socket);
            return;
        }
    };
    if (reply.mode == FakeReply::Mode::Stall)
        return;
    if (reply.delay.count() > 0 || reply.mode == FakeReply::Mode::Drop)
        QTimer::singleShot(reply.delay, socket, answer);
    else
        answer();
}

QByteArray httpMethodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "UNKNOWN";
    }
}

quint16 closedLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace lirwen::test
