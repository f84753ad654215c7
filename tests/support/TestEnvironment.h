#pragma once

#include "platform/CancellationToken.h"

#include <QCoroTask>
#include <QString>
#include <QTemporaryDir>
#include <exception>
#include <functional>
#include <optional>

namespace lirwen::test {

// Points HOME and the XDG folders at a fresh temporary folder for the whole process, so no
// test reads or writes the user's real settings, logs or caches.
void isolateFromUserFolders();

// Runs a task to its end on a nested event loop and returns its value, or throws what it threw
// (QCoro::waitFor alone never returns from a task that threw).
template <typename T> T runTask(QCoro::Task<T> task)
{
    std::exception_ptr error;
    auto guarded = [](QCoro::Task<T> inner, std::exception_ptr &out) -> QCoro::Task<std::optional<T>> {
        try {
            co_return co_await std::move(inner);
        } catch (...) {
            out = std::current_exception();
        }
        co_return std::nullopt;
    };
    std::optional<T> value = QCoro::waitFor(guarded(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}
inline void runTask(QCoro::Task<void> task)
{
    std::exception_ptr error;
    auto guarded = [](QCoro::Task<void> inner, std::exception_ptr &out) -> QCoro::Task<void> {
        try {
            co_await std::move(inner);
        } catch (...) {
            out = std::current_exception();
        }
    };
    QCoro::waitFor(guarded(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}

// The value of a task that returns nothing.
struct Done { };

// How a task ended: its value, the error E it threw, or a cancellation. Anything else it
// throws reaches the test.
template <typename T, typename E> struct TaskOutcome {
    std::optional<T> value;
    std::optional<E> error;
    bool cancelled = false;
};

template <typename E, typename T> QCoro::Task<TaskOutcome<T, E>> captureOutcome(QCoro::Task<T> task)
{
    TaskOutcome<T, E> out;
    try {
        out.value = co_await std::move(task);
    } catch (const E &e) {
        out.error = e;
    } catch (const CancellationError &) {
        out.cancelled = true;
    }
    co_return out;
}
template <typename E> QCoro::Task<TaskOutcome<Done, E>> captureOutcome(QCoro::Task<void> task)
{
    TaskOutcome<Done, E> out;
    try {
        co_await std::move(task);
        out.value = Done {};
    } catch (const E &e) {
        out.error = e;
    } catch (const CancellationError &) {
        out.cancelled = true;
    }
    co_return out;
}

// Runs the task to its end (runTask) and tells how it ended.
template <typename E, typename T> TaskOutcome<T, E> outcomeOf(QCoro::Task<T> task)
{
    return runTask(captureOutcome<E>(std::move(task)));
}
template <typename E> TaskOutcome<Done, E> outcomeOf(QCoro::Task<void> task)
{
    return runTask(captureOutcome<E>(std::move(task)));
}

// Spins the event loop until the condition holds or the time runs out; returns the condition.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);
// The permission bits (as 0600) of what is at `path`, the link itself not followed.
unsigned fileMode(const QString &path);

} // namespace lirwen::test
