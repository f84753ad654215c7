#pragma once

#include "app/CrashReportOptions.h"

#include <functional>

namespace lirwen {

class AppInfo;
class EnvelopeCrashReportClient;

// Fills the client's options: the DSN from the build, uncaught exceptions and default
// personal information on, the before-send filter, log capture on, every trace sampled, no
// file I/O tracing, profiles bound to traces at rate 1, and the tag "app_context" = "app".
void configureCrashReportOptions(CrashReportOptions &options);

// Starts the process's crash-report client unless this is a test host, the backend is on the
// local machine, or it already runs. Main thread, once, at the end of the application's set-up.
void startCrashReporting();
// The same steps with the bundle, environment and client given.
void startCrashReporting(const AppInfo &info, EnvelopeCrashReportClient &client,
    const std::function<void(CrashReportOptions &)> &configure = configureCrashReportOptions);

} // namespace lirwen
