#pragma once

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

// Spins the event loop until the condition holds or the time runs out; returns the condition.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace lirwen::test
