#pragma once

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <optional>

class QLocalSocket;

namespace lirwen {

// One running program per user: the first start serves a local socket in the user's runtime
// folder (readable by the user alone); a later start hands its URLs to it and ends. A message
// is a 32-bit big-endian count of URLs, then each URL as a 32-bit big-endian length and its
// UTF-8 bytes; a count of zero asks the running program to show itself again. Any local
// process may connect, so every message is bounded and checked before it is passed on.
// A lock file beside the socket ("<socket>.lock") names the serving process: only a start
// that takes the lock (nobody holds it, or its holder is gone) may replace the socket.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maximumMessageBytes = 64 * 1024;
    static constexpr quint32 maximumURLs = 16;
    static constexpr quint32 maximumURLBytes = 8 * 1024;
    static constexpr std::chrono::milliseconds clientTimeout { 2000 };
    static constexpr qsizetype loggedURLLimit = 200; // characters of a URL in a log line

    // The socket's path: "<runtime folder>/<name>" ($XDG_RUNTIME_DIR, else the temporary folder).
    static QString socketPath(const QString &runtimeFolder, const QString &name);

    explicit SingleInstance(QString socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Role {
        Primary, // this process serves
        Secondary, // the URLs went to the serving process
        Refused, // the URLs break a bound; nothing was sent and the serving process goes on
        Unanswered, // the lock's holder lives but took no message within the timeout
        Failed, // no socket of this user can be served at the name
    };
    // Becomes the serving instance, or hands `urls` to the one that serves (waiting at most
    // `timeout`). The socket is replaced only by the start that takes the lock; when two start
    // together one of them serves and the other hands over.
    Role claim(const QStringList &urls, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
    static QString lockPath(const QString &socketPath);

    // A message in its wire form; none when it breaks a bound.
    static QByteArray encode(const QStringList &urls);
    // Reads one whole message; none while it is incomplete. A message that breaks a bound
    // sets `error` and gives none.
    static std::optional<QStringList> decode(const QByteArray &bytes, QString *error);

    enum class Delivery { Sent, NoServer, Broken, Foreign };
    // Sends one encoded message to the serving instance: Sent once it was written whole,
    // NoServer when nothing answered the connection, Broken when the connection failed after,
    // Foreign (nothing sent) when another user owns the socket.
    static Delivery send(const QString &socketPath, const QByteArray &message, std::chrono::milliseconds timeout);

signals:
    // The URLs of a later start, in its order.
    void urlsReceived(const QStringList &urls);
    // A later start without URLs.
    void reopenRequested();

private:
    bool listen();
    void accept();
    void read(QLocalSocket *socket);
    void drop(QLocalSocket *socket, const QString &reason);

    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer m_server;
};

} // namespace lirwen
