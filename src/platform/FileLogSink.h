#pragma once

#include "platform/Log.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace lirwen {

// Writes the file log: one JSON object a line, rotated over a numbered set of files. All file
// work happens on one FIFO worker thread ("lirwen.FileLogSink"), so lines keep the order in
// which they were handed in and no caller waits for the disk. A line lands whole or not at all
// (a full disk takes back what it cut short); failures lose the line, silently: the log has
// nowhere to report its own trouble.
class FileLogSink {
public:
    struct Config {
        QString directory;
        QString baseFilename;
        qint64 maxBytesPerFile;
        qint64 maxFiles;
    };

    explicit FileLogSink(Config config);
    ~FileLogSink(); // writes what is queued, then stops the worker
    FileLogSink(const FileLogSink &) = delete;
    FileLogSink &operator=(const FileLogSink &) = delete;

    const Config &config() const { return m_config; }

    // Hands one record or one finished line (no line feed) to the worker; returns at once.
    void enqueue(LogFileEvent event);
    void write(QString line);
    // Blocks until every line handed in so far is on disk (or lost); for quit and tests.
    void flush();

    // One record as its JSON line: compact, "/" unescaped, always valid UTF-8 JSON.
    static QByteArray encode(const LogFileEvent &event);

    // The steps of one write, run on the worker; each returns false when the write must stop.
    bool ensureDirectory();
    bool rotateIfNeeded(qint64 incomingBytes);
    bool append(const QByteArray &line);
    QString pathOf(qint64 number) const; // 0 is the current file

private:
    struct Item {
        bool isEvent;
        LogFileEvent event;
        QByteArray line;
    };
    void run();
    void writeLine(const QByteArray &line);
    void push(Item item);

    const Config m_config;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Item> m_queue;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace lirwen
