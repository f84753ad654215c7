#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace lirwen::test {

// Sets the process's time zone for the scope and puts the old one back after.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char *zone)
        : m_old(qgetenv("TZ"))
        , m_hadOld(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_hadOld)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_hadOld;
};

} // namespace lirwen::test
