#pragma once

#include "app/CrashEvent.h"

#include <QByteArray>
#include <QJsonObject>

namespace lirwen {

// What every event of this program carries besides its own fields.
struct CrashReportContext {
    QString release; // "<bundle identifier>@<version>+<build>"
    QString environment; // "production"
    QString sdkName;
    QString sdkVersion;
    bool sendDefaultPii = false;
};

// The crash service's envelope: a header line, then one item header and payload per item.
class CrashEnvelope {
public:
    CrashEnvelope() = delete;

    static QByteArray encode(const CrashEvent &event, const CrashReportContext &context, const QDateTime &sentAt);
    static QJsonObject eventPayload(const CrashEvent &event, const CrashReportContext &context);
};

} // namespace lirwen
