#include "app/CrashEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>

namespace lirwen {

namespace {

QString isoTime(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QJsonObject stacktraceJson(const CrashStackTrace &trace)
{
    QJsonArray frames;
    for (const CrashStackFrame &frame : trace.frames) {
        QJsonObject f;
        if (frame.function)
            f.insert(QStringLiteral("function"), *frame.function);
        if (frame.module)
            f.insert(QStringLiteral("package"), *frame.module);
        if (frame.instructionAddress)
            f.insert(QStringLiteral("instruction_addr"),
                QStringLiteral("0x") + QString::number(frame.instructionAddress, 16));
        frames.append(f);
    }
    return { { QStringLiteral("frames"), frames } };
}

// The error chain, without its user info: that is where secrets of a failed call would sit.
QJsonObject errorJson(const PlatformError &error)
{
    QJsonObject o { { QStringLiteral("domain"), error.domain }, { QStringLiteral("code"), error.code },
        { QStringLiteral("description"), error.localizedDescription } };
    if (error.underlying)
        o.insert(QStringLiteral("underlying"), errorJson(*error.underlying));
    return o;
}

QJsonObject exceptionJson(const CrashException &exception)
{
    QJsonObject o { { QStringLiteral("type"), exception.type }, { QStringLiteral("value"), exception.value },
        { QStringLiteral("mechanism"),
            QJsonObject { { QStringLiteral("type"), exception.mechanism },
                { QStringLiteral("handled"), exception.mechanism == u"generic" } } } };
    if (exception.stacktrace)
        o.insert(QStringLiteral("stacktrace"), stacktraceJson(*exception.stacktrace));
    return o;
}

} // namespace

QJsonObject CrashEnvelope::eventPayload(const CrashEvent &event, const CrashReportContext &context)
{
    QJsonObject payload {
        { QStringLiteral("event_id"), event.eventID },
        { QStringLiteral("timestamp"), isoTime(event.timestamp) },
        { QStringLiteral("platform"), QStringLiteral("native") },
        { QStringLiteral("level"), event.level },
        { QStringLiteral("release"), context.release },
        { QStringLiteral("environment"), context.environment },
        { QStringLiteral("sdk"),
            QJsonObject {
                { QStringLiteral("name"), context.sdkName }, { QStringLiteral("version"), context.sdkVersion } } },
    };

    QJsonObject tags;
    for (const auto &[key, value] : event.tags)
        tags.insert(key, value);
    payload.insert(QStringLiteral("tags"), tags);
    if (!event.extras.isEmpty())
        payload.insert(QStringLiteral("extra"), QJsonObject::fromVariantMap(event.extras));

    if (event.user) {
        QJsonObject user { { QStringLiteral("id"), event.user->id } };
        if (event.user->email)
            user.insert(QStringLiteral("email"), *event.user->email);
        if (context.sendDefaultPii)
            user.insert(QStringLiteral("ip_address"), QStringLiteral("{{auto}}"));
        payload.insert(QStringLiteral("user"), user);
    }

    QJsonArray exceptions;
    for (const CrashException &exception : event.exceptions)
        exceptions.append(exceptionJson(exception));
    if (!exceptions.isEmpty())
        payload.insert(QStringLiteral("exception"), QJsonObject { { QStringLiteral("values"), exceptions } });

    QJsonArray threads;
    for (const CrashThread &thread : event.threads) {
        QJsonObject t { { QStringLiteral("id"), thread.id }, { QStringLiteral("crashed"), thread.crashed } };
        if (thread.stacktrace)
            t.insert(QStringLiteral("stacktrace"), stacktraceJson(*thread.stacktrace));
        threads.append(t);
    }
    if (!threads.isEmpty())
        payload.insert(QStringLiteral("threads"), QJsonObject { { QStringLiteral("values"), threads } });

    QJsonObject contexts {
        { QStringLiteral("os"),
            QJsonObject { { QStringLiteral("name"), QSysInfo::productType() },
                { QStringLiteral("version"), QSysInfo::productVersion() },
                { QStringLiteral("kernel_version"), QSysInfo::kernelVersion() } } },
        { QStringLiteral("device"), QJsonObject { { QStringLiteral("arch"), QSysInfo::currentCpuArchitecture() } } },
    };
    if (event.error)
        contexts.insert(QStringLiteral("error"), errorJson(*event.error));
    payload.insert(QStringLiteral("contexts"), contexts);
    return payload;
}

QByteArray CrashEnvelope::encode(const CrashEvent &event, const CrashReportContext &context, const QDateTime &sentAt)
{
    const QByteArray item = QJsonDocument(eventPayload(event, context)).toJson(QJsonDocument::Compact);
    const QJsonObject header { { QStringLiteral("event_id"), event.eventID },
        { QStringLiteral("sent_at"), isoTime(sentAt) } };
    const QJsonObject itemHeader { { QStringLiteral("type"), QStringLiteral("event") },
        { QStringLiteral("content_type"), QStringLiteral("application/json") },
        { QStringLiteral("length"), item.size() } };
    QByteArray out = QJsonDocument(header).toJson(QJsonDocument::Compact);
    out += '\n';
    out += QJsonDocument(itemHeader).toJson(QJsonDocument::Compact);
    out += '\n';
    out += item;
    out += '\n';
    return out;
}

} // namespace lirwen
