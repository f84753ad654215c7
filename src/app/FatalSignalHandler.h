#pragma once

#include "app/CrashEvent.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace lirwen {

// Leaves a small report on disk when the process dies of a fatal signal (or an uncaught C++
// exception, which ends in SIGABRT), so the crash-report client can send it at the next
// start. The handler only uses async-signal-safe calls: open, write, clock_gettime,
// backtrace_symbols_fd (backtrace is warmed up at install), close, sigaction and raise.
class FatalSignalHandler {
public:
    FatalSignalHandler() = delete;

    // Installs the handlers once per process for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT,
    // with an alternate stack so a stack overflow is reported too. A later call only changes
    // the report path. With `uncaughtExceptions`, std::terminate records the exception first.
    static void install(const QString &reportPath, bool uncaughtExceptions);

    // Reads and removes the report a crashed run left. A report that cannot be read is moved
    // aside (StoredFile's naming rule, never over an earlier one) and none is returned.
    static std::optional<CrashEvent> takePendingReport(const QString &reportPath);
    // The event of a report's text; none when it is not a report.
    static std::optional<CrashEvent> parseReport(const QByteArray &text);

    // Writes the report of `signal` to an open descriptor; what the handler does, reachable
    // for tests.
    static void writeReport(int fd, int signal);
};

} // namespace lirwen
