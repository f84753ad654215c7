#pragma once

#include <QCoroTask>
#include <exception>
#include <optional>

namespace lirwen {

// How an awaited task ended: its value, or what it threw.
template <typename T> struct TaskAttempt {
    std::optional<T> value;
    std::exception_ptr failure;
};

// Awaits the task and keeps what it threw instead of passing it on, for callers that turn
// every failure into a result of their own.
template <typename T> QCoro::Task<TaskAttempt<T>> attempt(QCoro::Task<T> task)
{
    TaskAttempt<T> out;
    try {
        out.value = co_await std::move(task);
    } catch (...) {
        out.failure = std::current_exception();
    }
    co_return out;
}

// How an awaited task without a value ended: what it threw, or null. (A task cannot carry an
// exception_ptr as its value: QCoro keeps its own in the same variant.)
struct TaskFailure {
    std::exception_ptr failure;
};

inline QCoro::Task<TaskFailure> attempt(QCoro::Task<void> task)
{
    TaskFailure out;
    try {
        co_await std::move(task);
    } catch (...) {
        out.failure = std::current_exception();
    }
    co_return out;
}

} // namespace lirwen
