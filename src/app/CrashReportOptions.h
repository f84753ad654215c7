#pragma once

#include "app/CrashEvent.h"

#include <QString>
#include <functional>
#include <map>

namespace lirwen {

// How profiles are started: by hand, or while a sampled trace runs.
enum class CrashReportProfileLifecycle { Manual, Trace };

// The options of our crash-report client, with the client's defaults. Traces, profiles and
// log capture are carried for the service's settings; this client sends events only.
struct CrashReportOptions {
    QString dsn; // empty: the client stays off
    bool enableUncaughtExceptionReporting = false;
    bool sendDefaultPii = false;
    // An event for which it answers true is not sent.
    std::function<bool(const CrashEvent &)> shouldDrop;
    bool enableLogs = false;
    double tracesSampleRate = 0.0;
    bool enableFileIOTracing = true;
    double profileSessionSampleRate = 0.0;
    CrashReportProfileLifecycle profileLifecycle = CrashReportProfileLifecycle::Manual;
    // Tags on every event.
    std::map<QString, QString> initialScopeTags;
};

} // namespace lirwen
