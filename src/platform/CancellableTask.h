#pragma once

#include "platform/CancellationToken.h"
#include "platform/LogCategory.h"
#include "platform/OneShotSignal.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

namespace lirwen {

// A piece of work that a later operation may cancel: a coroutine body with a token of its own.
// The body starts on the next turn of the GUI thread's event loop, never inside start(), so
// the creator can store the task before the body reads it. A task cancelled before its body
// started still runs the body, which finds the token cancelled. The running body keeps the
// task alive; an exception escaping it (other than a cancellation) is logged. Tasks are told
// apart by their shared_ptr. GUI thread only.
class CancellableTask final : public std::enable_shared_from_this<CancellableTask> {
    struct Private { };

public:
    using Body = std::function<QCoro::Task<void>(CancellationToken token)>;

    // `category` and `label` go into the log line of an escaping exception.
    static std::shared_ptr<CancellableTask> start(
        Body body, QString category = LogCategory::system, QString label = {});

    CancellableTask(Private, Body body, QString category, QString label);
    CancellableTask(const CancellableTask &) = delete;
    CancellableTask &operator=(const CancellableTask &) = delete;

    void cancel() const { m_token.cancel(); }
    bool isCancelled() const { return m_token.isCancelled(); }
    bool isFinished() const { return m_done->isSettled(); }
    const CancellationToken &token() const { return m_token; }

    // Ends once the body has ended (at once when it already has); any number of tasks may
    // wait. Never throws.
    QCoro::Task<void> finished() const;

private:
    static QCoro::Task<void> run(std::shared_ptr<CancellableTask> self);

    Body m_body;
    QString m_category;
    QString m_label;
    CancellationToken m_token;
    std::shared_ptr<OneShotSignal::Outcome<bool>> m_done = std::make_shared<OneShotSignal::Outcome<bool>>();
};

using CancellableTaskHandle = std::shared_ptr<CancellableTask>;

} // namespace lirwen
