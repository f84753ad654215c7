#include "platform/SingleInstance.h"

#include "platform/Log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace lirwen {

namespace {

const QString &category = LogCategory::system;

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

QString SingleInstance::lockPath(const QString &socketPath)
{
    return socketPath + QStringLiteral(".lock");
}

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
    , m_lock(lockPath(m_socketPath))
{
    // Only a holder that is gone makes the lock stale, however long it has run.
    m_lock.setStaleLockTime(0);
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
    const QByteArray message = encode(urls);
    if (message.isEmpty()) {
        qsizetype longest = 0;
        for (const QString &url : urls)
            longest = std::max(longest, url.toUtf8().size());
        Log::error("claim(_:)", QStringLiteral("Refused the URLs of this start: too many or too long"), category,
            { { QStringLiteral("count"), QString::number(urls.size()) },
                { QStringLiteral("longest_bytes"), QString::number(longest) } });
        return Role::Refused;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        switch (send(m_socketPath, message, timeout)) {
        case Delivery::Sent:
            return Role::Secondary;
        case Delivery::Broken:
            // Something serves the name: it is never ours to take.
            Log::error("claim(_:)", QStringLiteral("Single-instance server cut the message off"), category,
                { { QStringLiteral("path"), m_socketPath } });
            return Role::Unanswered;
        case Delivery::Foreign:
            return Role::Failed;
        case Delivery::NoServer:
            break;
        }
        if (m_lock.tryLock(0))
            return listen() ? Role::Primary : Role::Failed;
        if (m_lock.error() != QLockFile::LockFailedError) {
            // The folder takes no lock file, so it takes no socket either; nothing is replaced.
            Log::error("claim(_:)", QStringLiteral("Single-instance lock unavailable"), category,
                { { QStringLiteral("path"), lockPath(m_socketPath) } });
            return Role::Failed;
        }
        // The holder lives: it is still starting, or another start took the lock just now.
        if (elapsed.hasExpired(timeout.count()))
            break;
        ::usleep(20'000);
    }
    Log::error("claim(_:)", QStringLiteral("Running instance did not answer"), category,
        { { QStringLiteral("path"), m_socketPath } });
    return Role::Unanswered;
}

bool SingleInstance::listen()
{
    // The lock is ours, so a socket file left at the name is a crashed run's.
    QLocalServer::removeServer(m_socketPath);
    if (m_server.listen(m_socketPath))
        return true;
    Log::error("claim(_:)", QStringLiteral("Single-instance socket unavailable"), category,
        { { QStringLiteral("path"), m_socketPath }, { QStringLiteral("error"), m_server.errorString() } });
    return false;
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

SingleInstance::Delivery SingleInstance::send(
    const QString &socketPath, const QByteArray &message, std::chrono::milliseconds timeout)
{
    // URLs carry sign-in codes: they go only to a socket of this user (the temporary folder,
    // used without a runtime folder, is shared with other users).
    const QFileInfo socketFile(socketPath);
    if (socketFile.exists() && socketFile.ownerId() != ::getuid()) {
        Log::error("send(_:_:_:)", QStringLiteral("Single-instance socket belongs to another user"), category,
            { { QStringLiteral("path"), socketPath } });
        return Delivery::Foreign;
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(int(timeout.count())))
        return Delivery::NoServer;
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(timeout.count())))
            return Delivery::Broken;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(int(timeout.count()));
    return Delivery::Sent;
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
    Log::error("read(_:)", QStringLiteral("Dropped single-instance message"), category,
        { { QStringLiteral("reason"), reason } });
    socket->abort();
    socket->deleteLater();
}

} // namespace lirwen
