#include "support/FakeRealtimePeer.h"

#include <QJsonDocument>
#include <QTimer>

namespace lirwen::test {

FakeRealtimePeer::FakeRealtimePeer(FakeBackend &backend, const QString &path)
    : m_backend(backend)
    , m_path(path)
{
    m_backend.setWebSocketHandler(path, [this](std::unique_ptr<QWebSocket> socket, const RecordedRequest &request) {
        accept(std::move(socket), request);
    });
}

FakeRealtimePeer::~FakeRealtimePeer()
{
    m_backend.setWebSocketHandler(m_path, {});
    for (auto &socket : m_sockets)
        socket->disconnect(this);
}

void FakeRealtimePeer::accept(std::unique_ptr<QWebSocket> socket, const RecordedRequest &request)
{
    const int index = int(m_sockets.size());
    m_upgrades.append(request);
    m_closeCodes.append(std::nullopt);
    QWebSocket *raw = socket.get();
    if (outgoingFrameSize > 0)
        raw->setOutgoingFrameSize(outgoingFrameSize);
    connect(raw, &QWebSocket::textMessageReceived, this, [this, index](const QString &text) { receive(index, text); });
    connect(raw, &QWebSocket::disconnected, this, [this, index, raw] { m_closeCodes[index] = int(raw->closeCode()); });
    m_sockets.push_back(std::move(socket));
}

void FakeRealtimePeer::receive(int index, const QString &text)
{
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    m_frames.append(frame);
    emit frameReceived(frame);
    QPointer<QWebSocket> socket(m_sockets[size_t(index)].get());
    const QString type = frame.value(QStringLiteral("type")).toString();
    if (type == u"start" && readyOnStart) {
        const auto keepAlive = keepAliveInterval;
        QTimer::singleShot(readyDelay, socket, [socket, keepAlive] {
            socket->sendTextMessage(QStringLiteral(R"({"type":"ready"})"));
            if (!keepAlive)
                return;
            auto *timer = new QTimer(socket);
            timer->setObjectName(QStringLiteral("keepAlive"));
            connect(timer, &QTimer::timeout, socket,
                [socket] { socket->sendTextMessage(QStringLiteral(R"({"type":"transcript","text":""})")); });
            connect(socket, &QWebSocket::disconnected, timer, &QTimer::stop);
            timer->start(*keepAlive);
        });
    } else if (type == u"finish") {
        // The server is done with this connection once it has answered.
        if (QTimer *keepAlive = socket->findChild<QTimer *>(QStringLiteral("keepAlive")))
            keepAlive->stop();
        if (errorOnFinish)
            socket->sendTextMessage(QString::fromUtf8(QJsonDocument(
                QJsonObject { { "type", "error" },
                    { "error", *errorOnFinish } }).toJson(QJsonDocument::Compact)));
        else if (resultOnFinish)
            socket->sendTextMessage(QString::fromUtf8(QJsonDocument(*resultOnFinish).toJson(QJsonDocument::Compact)));
    }
}

QList<QJsonObject> FakeRealtimePeer::frames(const QString &type) const
{
    QList<QJsonObject> out;
    for (const QJsonObject &f : m_frames)
        if (f.value(QStringLiteral("type")).toString() == type)
            out.append(f);
    return out;
}

QByteArray FakeRealtimePeer::receivedAudio() const
{
    QByteArray pcm;
    for (const QJsonObject &f : frames(QStringLiteral("audio")))
        pcm += QByteArray::fromBase64(f.value(QStringLiteral("audioBase64")).toString().toLatin1());
    return pcm;
}

QWebSocket *FakeRealtimePeer::current() const
{
    return m_sockets.empty() ? nullptr : m_sockets.back().get();
}

void FakeRealtimePeer::send(const QJsonObject &message)
{
    sendRaw(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void FakeRealtimePeer::sendRaw(const QString &text)
{
    if (QWebSocket *s = current())
        s->sendTextMessage(text);
}

void FakeRealtimePeer::sendBinary(const QByteArray &data)
{
    if (QWebSocket *s = current())
        s->sendBinaryMessage(data);
}

void FakeRealtimePeer::closeConnection(int code)
{
    if (QWebSocket *s = current())
        s->close(QWebSocketProtocol::CloseCode(code));
}

void FakeRealtimePeer::dropConnection()
{
    if (QWebSocket *s = current())
        s->abort();
}

} // namespace lirwen::test
