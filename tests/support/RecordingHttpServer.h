#pragma once

#include <QByteArray>
#include <QHttpServer>
#include <QList>
#include <QString>
#include <QUrl>

namespace lirwen::test {

// A loopback HTTP server on a free port that answers every request with one status and keeps
// what it received, for clients that upload (crash reports, analytics batches).
class RecordingHttpServer {
public:
    struct Request {
        QString path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    RecordingHttpServer();

    QUrl baseURL() const; // "http://127.0.0.1:<port>"
    quint16 port() const { return m_port; }
    void setStatus(int status) { m_status = status; }

    const QList<Request> &requests() const { return m_requests; }
    // Spins the event loop until `count` requests arrived; false on time-out.
    bool waitForRequests(qsizetype count, int timeoutMs = 5000) const;

private:
    QHttpServer m_server;
    quint16 m_port = 0;
    int m_status = 200;
    QList<Request> m_requests;
};

// Inflates a zlib or gzip stream; empty when it is neither.
QByteArray inflate(const QByteArray &compressed);

} // namespace lirwen::test
