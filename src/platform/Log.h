#pragma once

#include "platform/LogCategory.h"
#include "platform/SystemLog.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <map>
#include <source_location>

namespace lirwen {

class FileLogSink;

enum class LogPrivacy { Public, Private };

// One metadata value; the caller turns numbers into text before logging.
struct LogValue {
    QString value;
    LogPrivacy privacy = LogPrivacy::Public;

    LogValue() = default;
    LogValue(QString v, LogPrivacy p = LogPrivacy::Public)
        : value(std::move(v))
        , privacy(p)
    {
    }
    LogValue(const char *v)
        : value(QString::fromUtf8(v))
    {
    }
    static LogValue secret(QString v) { return { std::move(v), LogPrivacy::Private }; }
    friend bool operator==(const LogValue &, const LogValue &) = default;
};

// Sorted by key, which is the order the system-log line renders them in.
using LogMetadata = std::map<QString, LogValue>;

// Where a logging call comes from: the source file is captured at the call site, the
// function label ("selectDevice(_:)") is written by the caller, as C++ cannot produce it.
struct LogSite {
    const char *function;
    const char *file;
    LogSite(const char *functionLabel, std::source_location loc = std::source_location::current())
        : function(functionLabel)
        , file(loc.file_name())
    {
    }
};

// One record of the file log. Private metadata values are already "<redacted>".
struct LogFileEvent {
    QDateTime timestamp;
    QString level;
    QString category;
    QString source;
    QString message;
    std::map<QString, QString> metadata;
};

// The logging facade: one system-log line at once on the caller's thread and, once the file
// sink exists, one JSON line handed to the sink's worker. No call waits for file I/O. Records
// made before ensureFileSink() opens the shared sink are kept in memory (a bounded number)
// and handed to it first.
class Log {
public:
    Log() = delete;

    static void debug(LogSite site, const QString &message, const QString &category, const LogMetadata &metadata = {});
    static void info(LogSite site, const QString &message, const QString &category, const LogMetadata &metadata = {});
    static void notice(LogSite site, const QString &message, const QString &category, const LogMetadata &metadata = {});
    static void error(LogSite site, const QString &message, const QString &category, const LogMetadata &metadata = {});

    static QString sourceFileName(QStringView path);
    static QString sourceTag(QStringView path, QStringView function);
    static QString renderMetadata(const LogMetadata &metadata);
    static QString levelName(LogType type);
    static std::map<QString, QString> fileMetadata(const LogMetadata &metadata);

    // The subsystem name of every system-log line: the bundle identifier, or "lirwen".
    static QString subsystem();
    static void setSubsystem(const QString &name);

    // Creates the shared file sink under logDirectory() once and hands it the records made
    // before; later calls return at once.
    static void ensureFileSink();
    static QString logDirectory();
    static FileLogSink *fileSink();

    // Seams for tests and tools: the system log to write to (null restores syslog) and a sink
    // of the caller's (null detaches it; the caller keeps ownership).
    static void setSystemLog(SystemLog *log);
    static void setFileSink(FileLogSink *sink);

private:
    static void write(LogType type, const LogSite &site, const QString &message, const QString &category,
        const LogMetadata &metadata);
};

} // namespace lirwen
