#include "app/BuildSettings.h"

namespace lirwen {

QString BuildSettings::crashReportDSN()
{
    return QStringLiteral(PELKO_CRASH_DSN);
}

QString BuildSettings::analyticsHost()
{
    return QStringLiteral(PELKO_ANALYTICS_HOST);
}

QString BuildSettings::analyticsProjectKey()
{
    return QStringLiteral(PELKO_ANALYTICS_KEY);
}

} // namespace lirwen
