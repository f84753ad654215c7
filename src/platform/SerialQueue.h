#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QThread>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace lirwen {

// Tells a waiting task on another thread that its work is done.
class SerialQueueCompletion final : public QObject {
    Q_OBJECT
signals:
    void done();
};

// A serial queue: one worker thread named "lirwen.<TypeName>" that runs posted work in order.
// Its context() object lives on that thread, for timers and QObjects that must live there.
class SerialQueue {
public:
    explicit SerialQueue(const QString &typeName);
    ~SerialQueue(); // runs what is already posted, then stops the thread
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    QString label() const { return m_label; }
    QObject *context() const { return m_context; }
    bool isCurrent() const { return QThread::currentThread() == m_thread; }

    void post(std::function<void()> work);
    // Blocks the caller until everything posted so far has run.
    void waitForIdle();

    // Runs the work on the queue and resumes the awaiting task on its own thread, which needs
    // an event loop. An exception thrown by the work is rethrown to the awaiting task.
    // Bind a lambda to a local before awaiting: g++ 12 destroys a lambda written inside a
    // co_await expression twice (scripts/check-sources.py refuses it).
    template <typename F> auto run(F work) -> QCoro::Task<std::invoke_result_t<F>>
    {
        using R = std::invoke_result_t<F>;
        struct Shared {
            std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result {};
            std::exception_ptr error;
        };
        auto shared = std::make_shared<Shared>();
        auto completion = std::make_unique<SerialQueueCompletion>();
        QPointer<SerialQueueCompletion> target(completion.get());
        auto *raw = completion.get();
        post([shared, target, raw, work = std::move(work)]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    work();
                    shared->result = true;
                } else {
                    shared->result.emplace(work());
                }
            } catch (...) {
                shared->error = std::current_exception();
            }
            QMetaObject::invokeMethod(
                raw,
                [target] {
                    if (target)
                        emit target->done();
                },
                Qt::QueuedConnection);
        });
        co_await qCoro(completion.get(), &SerialQueueCompletion::done);
        if (shared->error)
            std::rethrow_exception(shared->error);
        if constexpr (!std::is_void_v<R>)
            co_return std::move(*shared->result);
    }

private:
    QString m_label;
    QThread *m_thread;
    QObject *m_context;
};

} // namespace lirwen
