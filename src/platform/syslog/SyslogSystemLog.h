#pragma once

#include "platform/SystemLog.h"

namespace lirwen {

// syslog(3). Debug lines are off unless PELKO_SYSLOG_DEBUG is set, as the unified log keeps
// debug messages out of the persistent store by default.
class SyslogSystemLog final : public SystemLog {
public:
    SyslogSystemLog();
    bool isEnabled(LogType type) const override;
    void write(LogType type, const QString &subsystem, const QString &category, const QString &line) override;

private:
    bool m_debugEnabled;
};

} // namespace lirwen
