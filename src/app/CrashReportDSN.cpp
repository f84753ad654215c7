#include "app/CrashReportDSN.h"

namespace lirwen {

std::optional<CrashReportDSN> CrashReportDSN::parse(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.userName().isEmpty()
        || (url.scheme() != u"https" && url.scheme() != u"http"))
        return std::nullopt;
    QString path = url.path();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    const QString project = path.mid(slash + 1);
    if (project.isEmpty())
        return std::nullopt;
    const QString prefix = path.left(slash); // a service behind a path keeps it

    CrashReportDSN dsn;
    dsn.publicKey = url.userName();
    dsn.projectID = project;
    QUrl endpoint;
    endpoint.setScheme(url.scheme());
    endpoint.setHost(url.host());
    endpoint.setPort(url.port());
    endpoint.setPath(prefix + QStringLiteral("/api/") + project + QStringLiteral("/envelope/"));
    dsn.envelopeURL = endpoint;
    return dsn;
}

QByteArray CrashReportDSN::authHeader(const QString &clientName) const
{
    return QStringLiteral("Sentry sentry_version=7, sentry_client=%1, sentry_key=%2")
        .arg(clientName, publicKey)
        .toUtf8();
}

} // namespace lirwen
