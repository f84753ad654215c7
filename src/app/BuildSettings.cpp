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

QString BuildSettings::chatBaseURL()
{
    return QStringLiteral(PELKO_CHAT_BASE_URL);
}

QString BuildSettings::chatReferer()
{
    return QStringLiteral(PELKO_CHAT_REFERER);
}

QString BuildSettings::chatTitle()
{
    return QStringLiteral(PELKO_CHAT_TITLE);
}

QString BuildSettings::willowVoiceBundleIdentifier()
{
    return QStringLiteral(PELKO_WILLOW_BUNDLE_IDENTIFIER);
}

QString BuildSettings::superwhisperBundleIdentifier()
{
    return QStringLiteral(PELKO_SUPERWHISPER_BUNDLE_IDENTIFIER);
}

} // namespace lirwen
