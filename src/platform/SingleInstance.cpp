#include "platform/SingleInstance.h"

#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>
#include <cstring>
#include <unistd.h>

namespace lirwen {

namespace {

const char *const category = "system";

void appendLength(QByteArray &out, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char *>(&big), sizeof big);
}

std::optional<quint32> readLength(const QByteArray &bytes, qsizetype offset)
{
    if (offset + qsizetype(sizeof(quint32)) > bytes.size())
        return std::nullopt;
    quint32 big = 0;
    std::memcpy(&big, bytes.constData() + offset, sizeof big);
    return qFromBigEndian(big);
}

} // namespace

QString SingleInstance::socketPath(const QString &runtimeFolder, const QString &name)
{
    return QDir(runtimeFolder.isEmpty() ? QDir::tempPath() : runtimeFolder).filePath(name);
}

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.setMaxPendingConnections(8);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance()
{
    m_server.close();
}

SingleInstance::Role SingleInstance::claim(const QStringList &urls, std::chrono::milliseconds timeout)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (send(m_socketPath, urls, timeout))
            return Role::Secondary;
        if (listen())
            return Role::Primary;
        // Another start took the name between our attempt to reach it and ours to serve.
    }
    Log::error("claim(_:)", QStringLiteral("Single-instance socket unavailable"), QString::fromLatin1(category),
        { { QStringLiteral("path"), m_socketPath }, { QStringLiteral("error"), m_server.errorString() } });
    return Role::Failed;
}

bool SingleInstance::listen()
{
    if (m_server.listen(m_socketPath))
        return true;
    if (m_server.serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // Nobody answered on it: a crashed run left it behind.
    QLocalServer::removeServer(m_socketPath);
    return m_server.listen(m_socketPath);
}

QByteArray SingleInstance::encode(const QStringList &urls)
{
    if (quint32(urls.size()) > maximumURLs)
        return {};
    QByteArray out;
    appendLength(out, quint32(urls.size()));
    for (const QString &url : urls) {
        const QByteArray bytes = url.toUtf8();
        if (quint32(bytes.size()) > maximumURLBytes)
            return {};
        appendLength(out, quint32(bytes.size()));
        out.append(bytes);
    }
    return out;
}

std::optional<QStringList> SingleInstance::decode(const QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &reason) -> std::optional<QStringList> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (bytes.size() > maximumMessageBytes)
        return fail(QStringLiteral("message too long"));
    const std::optional<quint32> count = readLength(bytes, 0);
    if (!count)
        return std::nullopt;
    if (*count > maximumURLs)
        return fail(QStringLiteral("too many URLs"));
    QStringList urls;
    qsizetype offset = sizeof(quint32);
    for (quint32 i = 0; i < *count; ++i) {
        const std::optional<quint32> length = readLength(bytes, offset);
        if (!length)
            return std::nullopt;
        if (*length > maximumURLBytes)
            return fail(QStringLiteral("URL too long"));
        offset += sizeof(quint32);
        if (offset + qsizetype(*length) > bytes.size())
            return std::nullopt;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString url = decoder.decode(QByteArrayView(bytes.constData() + offset, *length));
        if (decoder.hasError())
            return fail(QStringLiteral("invalid UTF-8"));
        urls << std::move(url);
        offset += *length;
    }
    if (offset != bytes.size())
        return fail(QStringLiteral("trailing bytes"));
    return urls;
}

bool SingleInstance::send(const QString &socketPath, const QStringList &urls, std::chrono::milliseconds timeout)
{
    const QByteArray message = encode(urls);
    if (message.isEmpty())
        return false;
    // URLs carry sign-in codes: they go only to a socket of this user (the temporary folder,
    // used without a runtime folder, is shared with other users).
    const QFileInfo socketFile(socketPath);
    if (socketFile.exists() && socketFile.ownerId() != ::getuid()) {
        Log::error("send(_:_:_:)", QStringLiteral("Single-instance socket belongs to another user"),
            QString::fromLatin1(category), { { QStringLiteral("path"), socketPath } });
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(int(timeout.count())))
        return false;
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(timeout.count())))
            return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(int(timeout.count()));
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        socket->setReadBufferSize(maximumMessageBytes + 1);
        auto *silence = new QTimer(socket);
        silence->setSingleShot(true);
        silence->start(clientTimeout);
        connect(silence, &QTimer::timeout, socket, [this, socket] { drop(socket, QStringLiteral("client silent")); });
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket, silence] {
            silence->start(clientTimeout);
            read(socket);
        });
        connect(socket, &QLocalSocket::disconnected, socket, [this, socket] {
            read(socket);
            socket->deleteLater();
        });
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    if (socket->property("done").toBool())
        return;
    QByteArray buffer = socket->property("buffer").toByteArray();
    buffer += socket->readAll();
    socket->setProperty("buffer", buffer);
    QString error;
    const std::optional<QStringList> urls = decode(buffer, &error);
    if (!error.isEmpty()) {
        drop(socket, error);
        return;
    }
    if (!urls)
        return;
    socket->setProperty("done", true);
    socket->setProperty("buffer", QByteArray());
    socket->disconnectFromServer();
    if (urls->isEmpty())
        emit reopenRequested();
    else
        emit urlsReceived(*urls);
}

void SingleInstance::drop(QLocalSocket *socket, const QString &reason)
{
    if (socket->property("done").toBool())
        return;
    socket->setProperty("done", true);
    socket->setProperty("buffer", QByteArray());
    Log::error("read(_:)", QStringLiteral("Dropped single-instance message"), QString::fromLatin1(category),
        { { QStringLiteral("reason"), reason } });
    socket->abort();
    socket->deleteLater();
}

} // namespace lirwen
