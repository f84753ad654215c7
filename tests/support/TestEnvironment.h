#pragma once

#include <QCoroTask>
#include <QString>
#include <QTemporaryDir>

namespace lirwen::test {

// Points HOME and the XDG folders at a fresh temporary folder for the whole process, so no
// test reads or writes the user's real settings, logs or caches.
void isolateFromUserFolders();

// Runs a task to its end on a nested event loop and returns its value.
template <typename T>
T runTask(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}
inline void runTask(QCoro::Task<void> task)
{
    QCoro::waitFor(std::move(task));
}

// Spins the event loop until the condition holds or the time runs out; returns the condition.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace lirwen::test
