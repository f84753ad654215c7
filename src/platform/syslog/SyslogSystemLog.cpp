#include "platform/syslog/SyslogSystemLog.h"

#include <QByteArray>
#include <QtGlobal>
#include <mutex>
#include <syslog.h>

namespace lirwen {

namespace {

int priorityOf(LogType type)
{
    switch (type) {
    case LogType::Debug:
        return LOG_DEBUG;
    case LogType::Info:
        return LOG_INFO;
    case LogType::Default:
        return LOG_NOTICE;
    case LogType::Error:
        return LOG_ERR;
    }
    return LOG_NOTICE;
}

} // namespace

SyslogSystemLog::SyslogSystemLog()
    : m_debugEnabled(qEnvironmentVariableIsSet("PELKO_SYSLOG_DEBUG"))
{
}

bool SyslogSystemLog::isEnabled(LogType type) const
{
    return type != LogType::Debug || m_debugEnabled;
}

void SyslogSystemLog::write(LogType type, const QString &subsystem, const QString &category, const QString &line)
{
    // openlog keeps the pointer it is given, so the identity must outlive every call.
    static QByteArray ident;
    static std::once_flag opened;
    std::call_once(opened, [&] {
        ident = subsystem.toUtf8();
        openlog(ident.constData(), LOG_PID | LOG_NDELAY, LOG_USER);
    });
    const QByteArray text = line.toUtf8();
    const QByteArray cat = category.toUtf8();
    // The category goes first, as the unified log shows it beside the subsystem.
    syslog(priorityOf(type), "%s: %s", cat.constData(), text.constData());
}

} // namespace lirwen
