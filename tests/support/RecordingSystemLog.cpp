#include "support/RecordingSystemLog.h"

#include "platform/Log.h"

namespace lirwen::test {

RecordingSystemLog::RecordingSystemLog()
{
    Log::setSystemLog(this);
}

RecordingSystemLog::~RecordingSystemLog()
{
    Log::setSystemLog(nullptr);
}

void RecordingSystemLog::write(LogType type, const QString &subsystem, const QString &category, const QString &line)
{
    QMutexLocker lock(&m_mutex);
    m_lines.append({ type, subsystem, category, line });
}

QList<RecordingSystemLog::Line> RecordingSystemLog::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

bool RecordingSystemLog::contains(const QString &fragment) const
{
    QMutexLocker lock(&m_mutex);
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const Line &l) { return l.text.contains(fragment); });
}

} // namespace lirwen::test
