#pragma once

#include "support/FakeBackend.h"

#include <QList>
#include <QUrl>
#include <memory>

namespace lirwen::test {

// The chat-completion routing service for tests: one path on the fake backend (its own, or a
// shared one) that answers each request with the next queued reply, then the standing one
// (without one, 500).
class FakeRoutingService {
public:
    static inline const QString path = QStringLiteral("/api/v1/chat/completions");

    // 200 with one choice whose message content is the text.
    static FakeReply completion(const QString &text);

    explicit FakeRoutingService(FakeBackend *backend = nullptr);

    // "http://127.0.0.1:<port>/api/v1/chat/completions".
    QUrl endpoint() const;
    void queue(FakeReply reply) { m_backend->queueReply(path, std::move(reply)); }
    void setReply(FakeReply reply) { m_backend->setReply(path, std::move(reply)); }

    QList<RecordedRequest> requests() const { return m_backend->requests(path); }
    int requestCount() const { return m_backend->requestCount(path); }

private:
    std::unique_ptr<FakeBackend> m_ownBackend;
    FakeBackend *m_backend;
};

} // namespace lirwen::test
