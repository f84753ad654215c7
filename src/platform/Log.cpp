#include "platform/Log.h"

#include "platform/AppFolders.h"
#include "platform/FileLogSink.h"
#include "platform/syslog/SyslogSystemLog.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

namespace lirwen {

namespace {

const QString redacted = QStringLiteral("<redacted>");

SystemLog &defaultSystemLog()
{
    static SyslogSystemLog log;
    return log;
}

std::atomic<SystemLog *> g_systemLog { nullptr };
std::atomic<FileLogSink *> g_fileSink { nullptr };

// Records of the start, made before the shared sink opens: they go to it first, in order.
// Bounded, for a program that never opens its sink; the newest beyond the bound are counted.
constexpr qsizetype earlyRecordLimit = 4096;
QMutex g_earlyMutex;
QList<LogFileEvent> g_earlyRecords;
qsizetype g_earlyDropped = 0;
bool g_sharedSinkOpened = false; // under g_earlyMutex

QMutex g_subsystemMutex;
QString g_subsystem;
std::atomic<bool> g_subsystemSet { false };

// The tags of the call sites this thread has logged from, so that a call builds its tag once.
// Keyed by the addresses of the file and function names; the function text is compared too,
// since a label need not be a literal whose address stays put.
QString cachedSourceTag(const LogSite &site)
{
    struct Entry {
        QByteArray function;
        QString tag;
    };
    thread_local QHash<QPair<quintptr, quintptr>, Entry> cache;
    const QPair<quintptr, quintptr> key(quintptr(site.file), quintptr(site.function));
    auto it = cache.find(key);
    if (it != cache.end() && it->function == site.function)
        return it->tag;
    if (cache.size() > 4096) // call sites are few; this bounds odd callers
        cache.clear();
    QString tag = Log::sourceTag(QString::fromUtf8(site.file), QString::fromUtf8(site.function));
    cache.insert(key, Entry { QByteArray(site.function), tag });
    return tag;
}

qsizetype renderedSize(const LogMetadata &metadata)
{
    qsizetype size = 0;
    for (const auto &[key, value] : metadata)
        size += key.size() + 2 + (value.privacy == LogPrivacy::Private ? redacted.size() : value.value.size());
    return size;
}

// "a=1 b=2": sorted by key (the map's order), private values as "<redacted>".
void appendRenderedMetadata(QString &out, const LogMetadata &metadata)
{
    bool first = true;
    for (const auto &[key, value] : metadata) {
        if (!first)
            out.append(QLatin1Char(' '));
        first = false;
        out.append(key).append(QLatin1Char('=')).append(value.privacy == LogPrivacy::Private ? redacted : value.value);
    }
}

} // namespace

QString Log::sourceFileName(QStringView path)
{
    const auto pieces = path.split(u'/', Qt::SkipEmptyParts);
    QStringView last = pieces.isEmpty() ? path : pieces.last();
    const auto parts = last.split(u'.', Qt::SkipEmptyParts);
    return (parts.isEmpty() ? last : parts.first()).toString();
}

QString Log::sourceTag(QStringView path, QStringView function)
{
    return QLatin1Char('[') + sourceFileName(path) + QStringLiteral("] [") + function.toString() + QLatin1Char(']');
}

QString Log::renderMetadata(const LogMetadata &metadata)
{
    QString out;
    appendRenderedMetadata(out, metadata);
    return out;
}

QString Log::levelName(LogType type)
{
    switch (type) {
    case LogType::Debug:
        return QStringLiteral("debug");
    case LogType::Info:
        return QStringLiteral("info");
    case LogType::Default:
        return QStringLiteral("notice");
    case LogType::Error:
        return QStringLiteral("error");
    }
    return QStringLiteral("notice");
}

std::map<QString, QString> Log::fileMetadata(const LogMetadata &metadata)
{
    std::map<QString, QString> out;
    for (const auto &[key, value] : metadata)
        out.emplace(key, value.privacy == LogPrivacy::Private ? redacted : value.value);
    return out;
}

QString Log::subsystem()
{
    if (!g_subsystemSet.load(std::memory_order_acquire)) {
        QMutexLocker lock(&g_subsystemMutex);
        if (!g_subsystemSet.load(std::memory_order_relaxed)) {
            g_subsystem = QStringLiteral("lirwen");
            g_subsystemSet.store(true, std::memory_order_release);
        }
    }
    return g_subsystem;
}

void Log::setSubsystem(const QString &name)
{
    QMutexLocker lock(&g_subsystemMutex);
    g_subsystem = name.isEmpty() ? QStringLiteral("lirwen") : name;
    g_subsystemSet.store(true, std::memory_order_release);
}

void Log::ensureFileSink()
{
    if (g_fileSink.load(std::memory_order_acquire))
        return;
    QMutexLocker lock(&g_earlyMutex);
    if (g_fileSink.load(std::memory_order_acquire))
        return;
    // The sink lives until the process ends: worker threads may still hold lines for it.
    auto *sink = new FileLogSink(FileLogSink::Config { logDirectory(), QStringLiteral("pelko.log"), 2'000'000, 5 });
    for (LogFileEvent &event : g_earlyRecords)
        sink->enqueue(std::move(event));
    if (g_earlyDropped > 0) {
        sink->enqueue(LogFileEvent { QDateTime::currentDateTimeUtc(), levelName(LogType::Error), LogCategory::system,
            sourceTag(QStringLiteral("Log"), QStringLiteral("ensureFileSink()")),
            QStringLiteral("Dropped log records made before the log file opened"),
            { { QStringLiteral("count"), QString::number(g_earlyDropped) } } });
    }
    g_earlyRecords = {};
    g_earlyDropped = 0;
    g_sharedSinkOpened = true;
    // Stored under the lock: a call that found no sink and waits for the lock writes after these.
    g_fileSink.store(sink, std::memory_order_release);
}

QString Log::logDirectory()
{
    return AppFolders::current().logs();
}

FileLogSink *Log::fileSink()
{
    return g_fileSink.load(std::memory_order_acquire);
}

void Log::setSystemLog(SystemLog *log)
{
    g_systemLog.store(log, std::memory_order_release);
}

void Log::setFileSink(FileLogSink *sink)
{
    g_fileSink.store(sink, std::memory_order_release);
}

void Log::debug(LogSite site, const QString &message, const QString &category, const LogMetadata &metadata)
{
    write(LogType::Debug, site, message, category, metadata);
}

void Log::info(LogSite site, const QString &message, const QString &category, const LogMetadata &metadata)
{
    write(LogType::Info, site, message, category, metadata);
}

void Log::notice(LogSite site, const QString &message, const QString &category, const LogMetadata &metadata)
{
    write(LogType::Default, site, message, category, metadata);
}

void Log::error(LogSite site, const QString &message, const QString &category, const LogMetadata &metadata)
{
    write(LogType::Error, site, message, category, metadata);
}

void Log::write(
    LogType type, const LogSite &site, const QString &message, const QString &category, const LogMetadata &metadata)
{
    const QString tag = cachedSourceTag(site);
    SystemLog *systemLog = g_systemLog.load(std::memory_order_acquire);
    if (!systemLog)
        systemLog = &defaultSystemLog();
    if (systemLog->isEnabled(type)) {
        // One allocation for the line; the metadata text is built only when there is metadata.
        QString line;
        line.reserve(tag.size() + message.size() + 1 + (metadata.empty() ? 0 : 1 + renderedSize(metadata)));
        line.append(tag).append(QLatin1Char(' ')).append(message);
        if (!metadata.empty())
            appendRenderedMetadata(line.append(QLatin1Char(' ')), metadata);
        systemLog->write(type, subsystem(), category, line);
    }

    // The file record is made whatever the system log's setting for this type.
    LogFileEvent event { QDateTime::currentDateTimeUtc(), levelName(type), category, tag, message,
        fileMetadata(metadata) };
    if (FileLogSink *sink = g_fileSink.load(std::memory_order_acquire)) {
        sink->enqueue(std::move(event));
        return;
    }
    QMutexLocker lock(&g_earlyMutex);
    if (FileLogSink *sink = g_fileSink.load(std::memory_order_acquire)) {
        sink->enqueue(std::move(event));
        return;
    }
    if (g_sharedSinkOpened) // only a test's detached sink: its records are not kept
        return;
    if (g_earlyRecords.size() < earlyRecordLimit)
        g_earlyRecords.append(std::move(event));
    else
        ++g_earlyDropped;
}

} // namespace lirwen
