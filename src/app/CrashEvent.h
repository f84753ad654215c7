#pragma once

#include "app/CrashReporting.h"
#include "platform/PlatformError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <map>
#include <optional>

namespace lirwen {

struct CrashStackFrame {
    std::optional<QString> function; // none when the symbol is unknown
    std::optional<QString> module;
    quint64 instructionAddress = 0;
};

// Frames are in call order, outermost first, as the crash service expects them.
struct CrashStackTrace {
    QList<CrashStackFrame> frames;
};

struct CrashException {
    QString type;
    QString value;
    QString mechanism; // "generic" for a reported error, "signal" or "terminate" for a crash
    std::optional<CrashStackTrace> stacktrace;
};

struct CrashThread {
    qint64 id = 0;
    bool crashed = false;
    std::optional<CrashStackTrace> stacktrace;
};

// One event of our crash-report client: a reported error or a crash read back at the next
// start. The before-send filter reads it; the envelope writer turns it into the wire form.
struct CrashEvent {
    QString eventID; // 32 lower-case hexadecimal digits
    QDateTime timestamp;
    QString level = QStringLiteral("error");
    std::optional<PlatformError> error;
    QList<CrashException> exceptions;
    QList<CrashThread> threads;
    std::map<QString, QString> tags;
    QVariantMap extras;
    std::optional<CrashReportUser> user;

    static QString newEventID();
};

} // namespace lirwen
