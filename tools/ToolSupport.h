#pragma once

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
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

// The exit status of a tool called the wrong way.
constexpr int usageStatus = 2;

// What was wrong, after the tool's name (when there is something to say), then the tool's
// usage text, on standard error; the value is usageStatus.
inline int usageError(const char *usage, const QString &problem = {})
{
    if (!problem.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(problem));
    std::fputs(usage, stderr);
    return usageStatus;
}

// Whether a tool takes arguments besides its options.
enum class Positionals { Taken, None };

// Parses a tool's arguments with its help option added: nothing when the tool goes on, else
// its exit status, 0 after printing the help, usageStatus after a mistake (with `usage`).
// QCommandLineParser::process would end the process itself, with status 1.
inline std::optional<int> parseToolArguments(QCommandLineParser &parser, const QStringList &arguments,
    const char *usage, Positionals positionals = Positionals::Taken)
{
    const QCommandLineOption help = parser.addHelpOption();
    if (!parser.parse(arguments))
        return usageError(usage, parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (positionals == Positionals::None && !parser.positionalArguments().isEmpty())
        return usageError(usage, QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
    return std::nullopt;
}

// QCommandLineParser gives an option one value: every "NAME V1 ... Vn" of an option of `count`
// values is taken out of `arguments` (after the program's name, up to a "--") before they are
// parsed, and declared to the parser for its help alone. `values` are the last one's; false
// when one lacks values.
inline bool takeOptionWithValues(
    QStringList &arguments, const QString &name, qsizetype count, std::optional<QStringList> &values)
{
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QLatin1String("--");) {
        if (arguments[i].startsWith(name + QLatin1Char('=')))
            return false;
        if (arguments[i] != name) {
            ++i;
            continue;
        }
        if (i + count >= arguments.size())
            return false;
        values = arguments.mid(i + 1, count);
        arguments.remove(i, count + 1);
    }
    return true;
}

// A number of seconds from the command line: finite and not negative, nothing otherwise.
inline std::optional<double> parseSeconds(const QString &text)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    return seconds;
}

// "--delay SECONDS", the wait before a desktop tool acts: time to focus another window.
inline QCommandLineOption delayOption()
{
    return { QStringLiteral("delay"), QStringLiteral("Wait this long first (time to focus another window)."),
        QStringLiteral("SECONDS"), QStringLiteral("0") };
}

// The seconds of `delay`; nothing, after the usage error, when they are not a number of seconds.
inline std::optional<double> readDelay(
    const QCommandLineParser &parser, const QCommandLineOption &delay, const char *usage)
{
    const std::optional<double> seconds = parseSeconds(parser.value(delay));
    if (!seconds)
        usageError(usage, QStringLiteral("--delay takes a number of seconds"));
    return seconds;
}

inline void sleepSeconds(double seconds)
{
    if (seconds > 0)
        QThread::msleep(static_cast<unsigned long>(seconds * 1000));
}

// The value of an option when it is given.
inline std::optional<QString> optionValue(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    return parser.isSet(option) ? std::optional(parser.value(option)) : std::nullopt;
}

} // namespace lirwen
