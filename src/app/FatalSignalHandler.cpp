#include "app/FatalSignalHandler.h"

#include "platform/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <csignal>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <memory>
#include <time.h>
#include <typeinfo>
#include <unistd.h>

namespace lirwen {

namespace {

constexpr int fatalSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
constexpr int maxFrames = 64;
constexpr char reportMagic[] = "pelko-crash 1\n";

// Everything the handler touches is fixed-size and prepared before a crash.
char g_reportPath[4096];
char g_exceptionType[256];
char g_exceptionWhat[512];
volatile sig_atomic_t g_handling = 0;
bool g_installed = false;
std::terminate_handler g_previousTerminate = nullptr;

void writeText(int fd, const char *text)
{
    size_t length = strlen(text);
    while (length > 0) {
        const ssize_t n = write(fd, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= size_t(n);
    }
}

void writeNumber(int fd, long long value)
{
    char digits[24];
    int i = int(sizeof digits) - 1;
    digits[i] = '\0';
    const bool negative = value < 0;
    unsigned long long v = negative ? 0ULL - (unsigned long long)value : (unsigned long long)value;
    do {
        digits[--i] = char('0' + v % 10);
        v /= 10;
    } while (v && i > 1);
    if (negative)
        digits[--i] = '-';
    writeText(fd, digits + i);
}

// Copies text into a fixed buffer on one line, so the report stays one field a line.
void copyLine(char *target, size_t size, const char *source)
{
    size_t i = 0;
    for (; source && source[i] && i + 1 < size; ++i)
        target[i] = (source[i] == '\n' || source[i] == '\r') ? ' ' : source[i];
    target[i] = '\0';
}

void handleFatalSignal(int signal)
{
    if (!g_handling) {
        g_handling = 1;
        const int fd = open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            FatalSignalHandler::writeReport(fd, signal);
            close(fd);
        }
    }
    struct sigaction fallback { };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

void recordTermination()
{
    // Runs in normal context before abort(): it may allocate.
    if (std::exception_ptr current = std::current_exception()) {
        const std::type_info *type = abi::__cxa_current_exception_type();
        int status = 0;
        std::unique_ptr<char, decltype(&free)> demangled(
            type ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr, &free);
        copyLine(g_exceptionType, sizeof g_exceptionType,
            demangled ? demangled.get() : (type ? type->name() : "unknown exception"));
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &e) {
            copyLine(g_exceptionWhat, sizeof g_exceptionWhat, e.what());
        } catch (...) {
        }
    }
    if (g_previousTerminate)
        g_previousTerminate();
    std::abort();
}

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "SIGNAL";
    }
}

QString signalDescription(const QString &name)
{
    if (name == u"SIGSEGV")
        return QStringLiteral("Segmentation fault");
    if (name == u"SIGBUS")
        return QStringLiteral("Bus error");
    if (name == u"SIGILL")
        return QStringLiteral("Illegal instruction");
    if (name == u"SIGFPE")
        return QStringLiteral("Floating-point exception");
    if (name == u"SIGABRT")
        return QStringLiteral("Abort");
    return QStringLiteral("Fatal signal");
}

// One line of backtrace_symbols_fd: "module(symbol+0x1c) [0x55d0c0de]", "module(+0x1c) [..]"
// or "[0x..]".
CrashStackFrame parseFrame(const QByteArray &line)
{
    CrashStackFrame frame;
    const qsizetype open = line.indexOf('(');
    const qsizetype bracket = line.lastIndexOf('[');
    if (open > 0)
        frame.module = QString::fromUtf8(line.left(open));
    else if (bracket > 0)
        frame.module = QString::fromUtf8(line.left(bracket).trimmed());
    if (open >= 0) {
        const qsizetype close = line.indexOf(')', open);
        QByteArray symbol = line.mid(open + 1, close > open ? close - open - 1 : -1);
        const qsizetype plus = symbol.indexOf('+');
        if (plus >= 0)
            symbol.truncate(plus);
        if (!symbol.isEmpty()) {
            int status = 0;
            std::unique_ptr<char, decltype(&free)> demangled(
                abi::__cxa_demangle(symbol.constData(), nullptr, nullptr, &status), &free);
            frame.function = QString::fromUtf8(status == 0 && demangled ? demangled.get() : symbol.constData());
        }
    }
    if (bracket >= 0) {
        const qsizetype end = line.indexOf(']', bracket);
        bool ok = false;
        const quint64 address = line.mid(bracket + 1, end - bracket - 1).toULongLong(&ok, 0);
        if (ok)
            frame.instructionAddress = address;
    }
    return frame;
}

} // namespace

void FatalSignalHandler::writeReport(int fd, int signal)
{
    writeText(fd, reportMagic);
    writeText(fd, "signal ");
    writeText(fd, signalName(signal));
    writeText(fd, "\ntime ");
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    writeNumber(fd, now.tv_sec);
    writeText(fd, "\n");
    if (g_exceptionType[0]) {
        writeText(fd, "exception ");
        writeText(fd, g_exceptionType);
        writeText(fd, "\nwhat ");
        writeText(fd, g_exceptionWhat);
        writeText(fd, "\n");
    }
    writeText(fd, "frames\n");
    void *frames[maxFrames];
    const int count = backtrace(frames, maxFrames);
    backtrace_symbols_fd(frames, count, fd);
}

void FatalSignalHandler::install(const QString &reportPath, bool uncaughtExceptions)
{
    StoredFile::makeFolder(QFileInfo(reportPath).absolutePath());
    copyLine(g_reportPath, sizeof g_reportPath, QFile::encodeName(reportPath).constData());
    if (g_installed)
        return;
    g_installed = true;

    // The first backtrace() loads libgcc, which allocates: never let that happen in the handler.
    void *warmUp[1];
    backtrace(warmUp, 1);

    static std::unique_ptr<char[]> alternateStack(new char[SIGSTKSZ * 4]);
    stack_t stack {};
    stack.ss_sp = alternateStack.get();
    stack.ss_size = SIGSTKSZ * 4;
    sigaltstack(&stack, nullptr);

    struct sigaction action { };
    action.sa_handler = handleFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : fatalSignals)
        sigaction(signal, &action, nullptr);
    if (uncaughtExceptions)
        g_previousTerminate = std::set_terminate(recordTermination);
}

std::optional<CrashEvent> FatalSignalHandler::parseReport(const QByteArray &text)
{
    if (!text.startsWith(reportMagic))
        return std::nullopt;
    const QList<QByteArray> lines = text.split('\n');
    QString signal;
    std::optional<qint64> time;
    QString exceptionType;
    QString exceptionWhat;
    QList<CrashStackFrame> frames;
    bool inFrames = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (inFrames) {
            if (!line.trimmed().isEmpty())
                frames.prepend(parseFrame(line)); // innermost first on disk, outermost first on the wire
        } else if (line.startsWith("signal ")) {
            signal = QString::fromUtf8(line.mid(7));
        } else if (line.startsWith("time ")) {
            bool ok = false;
            const qint64 seconds = line.mid(5).toLongLong(&ok);
            if (ok)
                time = seconds;
        } else if (line.startsWith("exception ")) {
            exceptionType = QString::fromUtf8(line.mid(10));
        } else if (line.startsWith("what ")) {
            exceptionWhat = QString::fromUtf8(line.mid(5));
        } else if (line == "frames") {
            inFrames = true;
        }
    }
    if (signal.isEmpty() || !time)
        return std::nullopt;

    CrashEvent event;
    event.eventID = CrashEvent::newEventID();
    event.timestamp = QDateTime::fromSecsSinceEpoch(*time, Qt::UTC);
    event.level = QStringLiteral("fatal");
    CrashException exception;
    if (!exceptionType.isEmpty()) {
        exception.type = exceptionType;
        exception.value = exceptionWhat;
        exception.mechanism = QStringLiteral("terminate");
    } else {
        exception.type = signal;
        exception.value = signalDescription(signal);
        exception.mechanism = QStringLiteral("signal");
    }
    exception.stacktrace = CrashStackTrace { frames };
    event.exceptions.append(exception);
    return event;
}

std::optional<CrashEvent> FatalSignalHandler::takePendingReport(const QString &reportPath)
{
    QFile file(reportPath);
    if (!file.exists())
        return std::nullopt;
    std::optional<CrashEvent> event;
    if (file.open(QIODevice::ReadOnly)) {
        event = parseReport(file.readAll());
        file.close();
    }
    if (!event) {
        StoredFile::moveAside(reportPath);
        return std::nullopt;
    }
    QFile::remove(reportPath);
    return event;
}

} // namespace lirwen
