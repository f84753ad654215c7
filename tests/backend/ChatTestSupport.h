#pragma once

#include "backend/APIClientError.h"
#include "backend/OpenRouterClientError.h"
#include "platform/CancellationToken.h"
#include "support/TestEnvironment.h"

#include <QCoroTask>
#include <memory>
#include <optional>

namespace lirwen::test {

// How a chat call ended: a text, a client error, a backend error or a cancellation.
struct ChatOutcome {
    std::optional<QString> text;
    std::optional<OpenRouterClientError> error;
    std::optional<APIClientError> apiError;
    bool cancelled = false;
};

inline QCoro::Task<ChatOutcome> captureChat(QCoro::Task<QString> task)
{
    ChatOutcome out;
    try {
        out.text = co_await std::move(task);
    } catch (const OpenRouterClientError &e) {
        out.error = e;
    } catch (const APIClientError &e) {
        out.apiError = e;
    } catch (const CancellationError &) {
        out.cancelled = true;
    }
    co_return out;
}

// A call left running while the test moves the clock; its outcome appears once it ends.
class RunningChat {
public:
    explicit RunningChat(QCoro::Task<QString> task)
        : m_outcome(std::make_shared<std::optional<ChatOutcome>>())
        , m_task(run(std::move(task), m_outcome))
    {
    }

    bool done() const { return m_outcome->has_value(); }
    // Waits (on the event loop) for the end; an empty outcome when it did not end in time.
    ChatOutcome finish(int timeoutMs = 5000)
    {
        waitUntil([this] { return done(); }, timeoutMs);
        return m_outcome->value_or(ChatOutcome {});
    }

private:
    static QCoro::Task<void> run(QCoro::Task<QString> task, std::shared_ptr<std::optional<ChatOutcome>> out)
    {
        *out = co_await captureChat(std::move(task));
    }

    std::shared_ptr<std::optional<ChatOutcome>> m_outcome;
    QCoro::Task<void> m_task;
};

} // namespace lirwen::test
