#pragma once

#include "platform/PlatformError.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>
#include <optional>

namespace lirwen {

// Tags and extra values set on one reported event.
struct CrashReportScope {
    std::map<QString, QString> tags;
    QVariantMap extras;

    void setTag(const QString &key, const QString &value) { tags[key] = value; }
    void setExtra(const QString &key, const QVariant &value) { extras.insert(key, value); }
};

// The user later events are attributed to.
struct CrashReportUser {
    QString id;
    std::optional<QString> email;
};

// The crash-report client as the rest of the program calls it.
class CrashReportClient {
public:
    virtual ~CrashReportClient() = default;
    virtual void captureError(const PlatformError &error, const CrashReportScope &scope) = 0;
    virtual void setUser(const std::optional<CrashReportUser> &user) = 0;
};

// The process-wide entry to the crash-report client, which is one per process like the
// service's own client libraries. Until a client is installed every capture goes nowhere,
// which is also what happens under tests and against a local backend.
class CrashReporting {
public:
    CrashReporting() = delete;

    static void captureError(const PlatformError &error);
    static void captureError(const PlatformError &error, const std::function<void(CrashReportScope &)> &configure);
    static void setUser(const std::optional<CrashReportUser> &user);

    // The running client, or null. install() is for startCrashReporting() and tests; the
    // caller keeps ownership and uninstalls (null) before destroying it.
    static CrashReportClient *client();
    static void install(CrashReportClient *client);
};

} // namespace lirwen
