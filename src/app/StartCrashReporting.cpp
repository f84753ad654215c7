#include "app/StartCrashReporting.h"

#include "app/AppInfo.h"
#include "app/BuildSettings.h"
#include "app/CrashReportFilter.h"
#include "app/EnvelopeCrashReportClient.h"
#include "platform/Env.h"

namespace lirwen {

void configureCrashReportOptions(CrashReportOptions &options)
{
    options.dsn = BuildSettings::crashReportDSN();
    options.enableUncaughtExceptionReporting = true;
    options.sendDefaultPii = true;
    options.shouldDrop = &CrashReportFilter::shouldDrop;
    options.enableLogs = true;
    options.tracesSampleRate = 1.0;
    options.enableFileIOTracing = false;
    options.profileSessionSampleRate = 1.0;
    options.profileLifecycle = CrashReportProfileLifecycle::Trace;
    options.initialScopeTags[QStringLiteral("app_context")] = QStringLiteral("app");
}

namespace {

// No reports from a test host, nor against a development backend on this machine.
bool mayReport(const AppInfo &info)
{
    if (info.env().contains(QStringLiteral("XCTestConfigurationFilePath")))
        return false;
    const auto base = info.apiBaseURLString();
    return !(base && AppInfo::isLocalAPIHost(*base));
}

} // namespace

void startCrashReporting()
{
    const AppInfo info = AppInfo::main();
    // Checked before the client exists, so a test host never even makes one.
    if (mayReport(info))
        startCrashReporting(info, EnvelopeCrashReportClient::shared());
}

void startCrashReporting(
    const AppInfo &info, EnvelopeCrashReportClient &client, const std::function<void(CrashReportOptions &)> &configure)
{
    if (!mayReport(info) || client.isRunning())
        return;
    client.start(configure);
}

} // namespace lirwen
