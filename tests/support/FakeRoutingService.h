#pragma once

#include "support/FakeBackend.h"

#include <QByteArray>
#include <QList>
#include <QQueue>
#include <QUrl>
#include <chrono>
#include <optional>

namespace lirwen::test {

// The chat-completion routing service for tests: a loopback server for one path that answers
// each request with the next scripted reply (then the standing one), with the headers and the
// pacing the test asks for.
class FakeRoutingService {
public:
    static inline const QString path = QStringLiteral("/api/v1/chat/completions");

    struct Reply {
        enum class Mode {
            Respond, // status, headers and body at once
            Stall, // accept the request and never answer
            Drop, // close the connection without an answer
            Trickle, // status and headers, then the body in chunks; an empty body never ends
        };

        Mode mode = Mode::Respond;
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        std::chrono::milliseconds interval { 0 }; // between chunks
        int chunkSize = 1;

        // 200 with one choice whose message content is the text.
        static Reply completion(const QString &text);
        static Reply json(QByteArray body, int status = 200);
        static Reply stall() { return { Mode::Stall }; }
        static Reply drop() { return { Mode::Drop }; }
        static Reply trickle(QByteArray body, std::chrono::milliseconds interval, int chunkSize = 1);
        Reply withHeader(QByteArray name, QByteArray value) const;
        Reply withRetryAfter(QByteArray value) const { return withHeader("Retry-After", std::move(value)); }
    };

    FakeRoutingService();

    // "http://127.0.0.1:<port>/api/v1/chat/completions".
    QUrl endpoint() const;
    void queue(Reply reply) { m_queue.enqueue(std::move(reply)); }
    // The answer once the queue is empty; without one, 500.
    void setReply(Reply reply) { m_standing = std::move(reply); }

    QList<RecordedRequest> requests() const { return m_backend.requests(path); }
    int requestCount() const { return m_backend.requestCount(path); }

private:
    void answer(const Reply &reply, QHttpServerResponder &&responder);

    FakeBackend m_backend;
    QQueue<Reply> m_queue;
    std::optional<Reply> m_standing;
};

} // namespace lirwen::test
