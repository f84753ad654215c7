#pragma once

#include "app/CrashReporting.h"

#include <QList>
#include <QMutex>

namespace lirwen::test {

// Installs itself as the crash-report client for its lifetime and keeps every captured event.
class RecordingCrashReporter final : public CrashReportClient {
public:
    struct Event {
        PlatformError error;
        CrashReportScope scope;
    };

    RecordingCrashReporter() { CrashReporting::install(this); }
    ~RecordingCrashReporter() override { CrashReporting::install(nullptr); }

    void captureError(const PlatformError &error, const CrashReportScope &scope) override
    {
        QMutexLocker lock(&m_mutex);
        m_events.append({ error, scope });
    }
    void setUser(const std::optional<CrashReportUser> &user) override
    {
        QMutexLocker lock(&m_mutex);
        m_user = user;
        ++m_userChanges;
    }

    QList<Event> events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    std::optional<CrashReportUser> user() const
    {
        QMutexLocker lock(&m_mutex);
        return m_user;
    }
    int userChanges() const
    {
        QMutexLocker lock(&m_mutex);
        return m_userChanges;
    }

private:
    mutable QMutex m_mutex;
    QList<Event> m_events;
    std::optional<CrashReportUser> m_user;
    int m_userChanges = 0;
};

} // namespace lirwen::test
