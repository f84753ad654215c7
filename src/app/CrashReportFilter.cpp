#include "app/CrashReportFilter.h"

namespace lirwen {

namespace {

void collectFunctionNames(const std::optional<CrashStackTrace> &trace, QStringList &names)
{
    if (!trace)
        return;
    for (const CrashStackFrame &frame : trace->frames)
        if (frame.function)
            names << *frame.function;
}

} // namespace

const QStringList &CrashReportFilter::analyticsHangMarkers()
{
    static const QStringList markers = {
        QStringLiteral("BatchAnalyticsClient::reachabilityChanged"),
        QStringLiteral("BatchAnalyticsClient::startUploadQueue"),
    };
    return markers;
}

bool CrashReportFilter::isAnalyticsClientHang(const CrashEvent &event)
{
    QStringList functions;
    if (!event.exceptions.isEmpty())
        collectFunctionNames(event.exceptions.first().stacktrace, functions);
    for (const CrashThread &thread : event.threads)
        collectFunctionNames(thread.stacktrace, functions);

    std::optional<QString> type;
    if (!event.exceptions.isEmpty())
        type = event.exceptions.first().type;
    std::optional<QString> hangText;
    if (event.error)
        hangText = event.error->localizedDescription;
    else if (!event.exceptions.isEmpty())
        hangText = event.exceptions.first().value;

    const bool isHang = (type && *type == QLatin1String("App Hanging"))
        || (hangText && hangText->contains(QLatin1String("app hanging"), Qt::CaseInsensitive));
    if (!isHang)
        return false;

    for (const QString &function : functions)
        for (const QString &marker : analyticsHangMarkers())
            if (function.contains(marker, Qt::CaseInsensitive))
                return true;
    return false;
}

bool CrashReportFilter::shouldDrop(const CrashEvent &event)
{
    if (isAnalyticsClientHang(event))
        return true;
    if (!event.error)
        return false;
    const PlatformError &error = *event.error;
    if (error.domain.contains(recordingServiceErrorType) && error.code == recordingTooShortCode)
        return true;
    if (error.domain == PlatformError::urlErrorDomain
        && (error.code == PlatformError::NetworkConnectionLost || error.code == PlatformError::NotConnectedToInternet))
        return true;
    const QString &description = error.localizedDescription;
    return description.contains(QLatin1String("network connection was lost"), Qt::CaseInsensitive)
        || description.contains(QLatin1String("internet connection appears to be offline"), Qt::CaseInsensitive);
}

} // namespace lirwen
