#include "support/FakeRoutingService.h"

#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace lirwen::test {

FakeRoutingService::Reply FakeRoutingService::Reply::completion(const QString &text)
{
    const QJsonObject message { { QStringLiteral("role"), QStringLiteral("assistant") },
        { QStringLiteral("content"), text } };
    const QJsonObject body { { QStringLiteral("choices"),
        QJsonArray { QJsonObject { { QStringLiteral("message"), message } } } } };
    return json(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

FakeRoutingService::Reply FakeRoutingService::Reply::json(QByteArray body, int status)
{
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

FakeRoutingService::Reply FakeRoutingService::Reply::trickle(
    QByteArray body, std::chrono::milliseconds interval, int chunkSize)
{
    Reply r;
    r.mode = Mode::Trickle;
    r.body = std::move(body);
    r.interval = interval;
    r.chunkSize = chunkSize;
    return r;
}

FakeRoutingService::Reply FakeRoutingService::Reply::withHeader(QByteArray name, QByteArray value) const
{
    Reply r = *this;
    r.headers.append({ std::move(name), std::move(value) });
    return r;
}

FakeRoutingService::FakeRoutingService()
{
    m_backend.setHandler(path, [this](const RecordedRequest &, QHttpServerResponder &&responder) {
        if (!m_queue.isEmpty())
            answer(m_queue.dequeue(), std::move(responder));
        else if (m_standing)
            answer(*m_standing, std::move(responder));
        else
            answer(Reply::json(R"({"error":{"message":"no reply scripted"}})", 500), std::move(responder));
    });
}

QUrl FakeRoutingService::endpoint() const
{
    return QUrl(m_backend.baseURL() + path);
}

void FakeRoutingService::answer(const Reply &reply, QHttpServerResponder &&responder)
{
    QTcpSocket *socket = responder.socket();
    switch (reply.mode) {
    case Reply::Mode::Stall:
        return;
    case Reply::Mode::Drop:
        // Later, so the server is done with the request before its socket goes.
        QTimer::singleShot(0, socket, [socket] { socket->abort(); });
        return;
    case Reply::Mode::Respond:
    case Reply::Mode::Trickle:
        break;
    }
    auto shared = std::make_shared<QHttpServerResponder>(std::move(responder));
    const bool endless = reply.mode == Reply::Mode::Trickle && reply.body.isEmpty();
    shared->writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    shared->writeHeader("Content-Type", "application/json");
    shared->writeHeader("Content-Length", QByteArray::number(endless ? 1'000'000'000 : reply.body.size()));
    for (const auto &[name, value] : reply.headers)
        shared->writeHeader(name, value);
    if (reply.mode == Reply::Mode::Respond) {
        shared->writeBody(reply.body);
        return;
    }
    // The socket is the timer's parent: the trickle ends when the client goes.
    auto *timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [timer, shared, sent, reply, endless] {
        if (endless) {
            shared->writeBody(QByteArray(reply.chunkSize, ' '));
            return;
        }
        shared->writeBody(reply.body.mid(*sent, reply.chunkSize));
        *sent += reply.chunkSize;
        if (*sent >= reply.body.size())
            timer->stop();
    });
    timer->start(reply.interval);
}

} // namespace lirwen::test
