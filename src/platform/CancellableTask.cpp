#include "platform/CancellableTask.h"

#include "platform/Log.h"

#include <QCoreApplication>

namespace lirwen {

std::shared_ptr<CancellableTask> CancellableTask::start(Body body, QString category, QString label)
{
    auto task = std::make_shared<CancellableTask>(Private {}, std::move(body), std::move(category), std::move(label));
    // The queued call holds the task until its body has begun; the body holds it from then on.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [task] { run(task); }, Qt::QueuedConnection);
    return task;
}

CancellableTask::CancellableTask(Private, Body body, QString category, QString label)
    : m_body(std::move(body))
    , m_category(std::move(category))
    , m_label(std::move(label))
{
}

QCoro::Task<void> CancellableTask::finished() const
{
    // The outcome, not the task: a waiter may outlive every other holder of the task.
    std::shared_ptr<OneShotSignal::Outcome<bool>> done = m_done;
    co_await OneShotSignal::Outcome<bool>::wait(std::move(done));
}

QCoro::Task<void> CancellableTask::run(std::shared_ptr<CancellableTask> self)
{
    try {
        co_await self->m_body(self->m_token);
    } catch (const CancellationError &) {
        // The body's own way of ending on its token.
    } catch (const std::exception &error) {
        Log::error("run(_:)", QStringLiteral("Task ended with an error"), self->m_category,
            { { QStringLiteral("task"), self->m_label },
                { QStringLiteral("error"), LogValue(QString::fromUtf8(error.what())) } });
    } catch (...) {
        Log::error("run(_:)", QStringLiteral("Task ended with an unknown error"), self->m_category,
            { { QStringLiteral("task"), self->m_label } });
    }
    // The body and what it captured go now, before any waiter resumes.
    self->m_body = nullptr;
    self->m_done->resolve(true);
}

} // namespace lirwen
