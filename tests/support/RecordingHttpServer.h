#pragma once

#include "support/FakeBackend.h"

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <memory>

namespace lirwen::test {

// The upload recorder for clients that upload (crash reports, analytics batches): every path
// that nothing else on the fake backend answers gets one status and an empty JSON object, and
// what it received is kept.
class RecordingHttpServer {
public:
    // On a fake backend of its own, or on a shared one when one is given.
    explicit RecordingHttpServer(FakeBackend *backend = nullptr);

    QUrl baseURL() const; // "http://127.0.0.1:<port>"
    quint16 port() const { return m_backend->port(); }
    void setStatus(int status) { m_status = status; }

    const QList<RecordedRequest> &requests() const { return m_requests; }
    // Spins the event loop until `count` requests arrived; false on time-out.
    bool waitForRequests(qsizetype count, int timeoutMs = 5000) const;

private:
    std::unique_ptr<FakeBackend> m_ownBackend;
    FakeBackend *m_backend;
    int m_status = 200;
    QList<RecordedRequest> m_requests;
};

// Inflates a zlib or gzip stream; empty when it is neither.
QByteArray inflate(const QByteArray &compressed);

} // namespace lirwen::test
