#pragma once

#include "platform/SystemLog.h"

#include <QList>
#include <QMutex>

namespace lirwen::test {

// A system log that keeps every line; installed with Log::setSystemLog for the test's life.
class RecordingSystemLog final : public SystemLog {
public:
    struct Line {
        LogType type;
        QString subsystem;
        QString category;
        QString text;
    };

    RecordingSystemLog();
    ~RecordingSystemLog() override;

    bool isEnabled(LogType type) const override { return !m_disabled.contains(type); }
    void write(LogType type, const QString &subsystem, const QString &category, const QString &line) override;

    void disable(LogType type) { m_disabled.append(type); }
    QList<Line> lines() const;
    bool contains(const QString &fragment) const;

private:
    mutable QMutex m_mutex;
    QList<Line> m_lines;
    QList<LogType> m_disabled;
};

} // namespace lirwen::test
