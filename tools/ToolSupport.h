#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace lirwen {

// A tool's own refusal (bad arguments, missing input): its text goes to standard error.
class ToolError : public std::runtime_error {
public:
    explicit ToolError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// One JSON object as one line of standard output, flushed at once for a reader that waits.
inline void printJSONLine(const QJsonObject &object)
{
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

// Runs a tool's task with the program's arguments on the application's event loop; its value
// is the exit status.
inline int runToolTask(QCoreApplication &app, const std::function<QCoro::Task<int>(QStringList)> &run)
{
    int status = 1;
    QTimer::singleShot(0, &app, [&] {
        [](const std::function<QCoro::Task<int>(QStringList)> &task, QStringList arguments,
            int &out) -> QCoro::Task<void> {
            out = co_await task(std::move(arguments));
            QCoreApplication::exit(out);
        }(run, QCoreApplication::arguments(), status);
    });
    app.exec();
    return status;
}

} // namespace lirwen
