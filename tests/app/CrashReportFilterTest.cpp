#include "app/CrashReportFilter.h"

#include "dictation/RecordingServiceError.h"
#include "support/TestCase.h"

#include <gtest/gtest.h>

using namespace lirwen;

namespace {

CrashStackTrace frames(std::initializer_list<const char *> names)
{
    CrashStackTrace trace;
    for (const char *name : names)
        trace.frames.append(
            CrashStackFrame { name ? std::optional<QString>(QString::fromUtf8(name)) : std::nullopt, {}, 0 });
    return trace;
}

CrashEvent hang(QString type, std::optional<CrashStackTrace> exceptionFrames, QList<CrashThread> threads = {})
{
    CrashEvent event;
    event.exceptions.append(CrashException { std::move(type), QStringLiteral("App hanging for at least 2000 ms."),
        QStringLiteral("hang"), std::move(exceptionFrames) });
    event.threads = std::move(threads);
    return event;
}

CrashEvent withError(QString domain, qint64 code, QString description)
{
    CrashEvent event;
    event.error = PlatformError { std::move(domain), code, std::move(description), nullptr, {} };
    return event;
}

// The dictation's own errors, as the session reports them, so the filter is held to the
// codes the error really carries.
CrashEvent withError(const RecordingServiceError &error)
{
    CrashEvent event;
    event.error = error.platformError();
    return event;
}

const char *const reachabilityFrame = "lirwen::BatchAnalyticsClient::reachabilityChanged(bool)";
const char *const uploadQueueFrame = "lirwen::BatchAnalyticsClient::startUploadQueue()";

struct FilterCase {
    const char *name;
    CrashEvent event;
    bool analyticsHang;
    bool dropped;
};

std::vector<FilterCase> filterCases()
{
    std::vector<FilterCase> cases;
    cases.push_back({ "HangInReachabilityRoutine",
        hang(QStringLiteral("App Hanging"), frames({ "main", reachabilityFrame })), true, true });
    cases.push_back({ "HangInUploadQueueOnAThread",
        hang(QStringLiteral("App Hanging"), frames({ "main" }),
            { CrashThread { 1, false, std::nullopt },
                CrashThread { 2, false, frames({ nullptr, uploadQueueFrame }) } }),
        true, true });
    cases.push_back({ "MarkerMatchesIgnoringCase",
        hang(QStringLiteral("App Hanging"), frames({ "LIRWEN::BATCHANALYTICSCLIENT::STARTUPLOADQUEUE()" })), true,
        true });
    cases.push_back({ "HangWithOtherFramesIsSent",
        hang(QStringLiteral("App Hanging"), frames({ "main", "lirwen::RecordingService::stop()" })), false, false });
    cases.push_back({ "HangWithoutStackIsSent", hang(QStringLiteral("App Hanging"), std::nullopt), false, false });
    {
        // Not an "App Hanging" type, but the error says so in other letter case.
        CrashEvent event = hang(QStringLiteral("WatchdogTimeout"), frames({ reachabilityFrame }));
        event.error
            = PlatformError { QStringLiteral("Watchdog"), 1, QStringLiteral("APP HANGING detected"), nullptr, {} };
        cases.push_back({ "HangTextInErrorDescription", event, true, true });
    }
    {
        // With an error object, the hang text is its description, not the exception's value.
        CrashEvent event = hang(QStringLiteral("WatchdogTimeout"), frames({ reachabilityFrame }));
        event.error
            = PlatformError { QStringLiteral("Watchdog"), 1, QStringLiteral("main thread blocked"), nullptr, {} };
        cases.push_back({ "ErrorDescriptionWinsOverExceptionValue", event, false, false });
    }
    cases.push_back(
        { "HangTextInExceptionValue", hang(QStringLiteral("Watchdog"), frames({ uploadQueueFrame })), true, true });
    cases.push_back({ "AnalyticsFramesWithoutHangAreSent",
        [] {
            CrashEvent e;
            e.exceptions.append(CrashException { QStringLiteral("SIGSEGV"), QStringLiteral("Segmentation fault"),
                QStringLiteral("signal"), frames({ reachabilityFrame }) });
            return e;
        }(),
        false, false });
    cases.push_back(
        { "RecordingTooShortIsDropped", withError(RecordingServiceError::recordingTooShort(0.2)), false, true });
    cases.push_back({ "NoAudioCapturedIsSent", withError(RecordingServiceError::noAudioCaptured()), false, false });
    cases.push_back({ "ProcessingFailedIsSent",
        withError(RecordingServiceError::processingFailed(QStringLiteral("Bad gateway"))), false, false });
    cases.push_back({ "RecordingFailedIsSent", withError(RecordingServiceError::recordingFailed()), false, false });
    cases.push_back({ "NoAudioFileIsSent", withError(RecordingServiceError::noAudioFile()), false, false });
    cases.push_back({ "NoSpeechDetectedIsSent", withError(RecordingServiceError::noSpeechDetected()), false, false });
    cases.push_back({ "ServerUnavailableIsSent", withError(RecordingServiceError::serverUnavailable()), false, false });
    cases.push_back({ "TooShortCodeInAnotherDomainIsSent",
        withError(QStringLiteral("lirwen.APIClientError"), CrashReportFilter::recordingTooShortCode,
            QStringLiteral("Bad request")),
        false, false });
    cases.push_back({ "ConnectionLostIsDropped",
        withError(PlatformError::urlErrorDomain, -1005, QStringLiteral("lost")), false, true });
    cases.push_back({ "NotConnectedIsDropped",
        withError(PlatformError::urlErrorDomain, -1009, QStringLiteral("offline")), false, true });
    cases.push_back({ "OfflineCodeInAnotherDomainIsSent",
        withError(QStringLiteral("Other"), -1009, QStringLiteral("x")), false, false });
    cases.push_back({ "TimedOutIsSent",
        withError(PlatformError::urlErrorDomain, -1001, QStringLiteral("The request timed out.")), false, false });
    cases.push_back({ "TimedOutSayingConnectionLostIsDropped",
        withError(PlatformError::urlErrorDomain, -1001, QStringLiteral("The Network Connection Was Lost.")), false,
        true });
    cases.push_back({ "OfflineTextInAnyDomainIsDropped",
        withError(
            QStringLiteral("lirwen.AuthError"), 7, QStringLiteral("The INTERNET connection appears to be offline.")),
        false, true });
    cases.push_back({ "CrashWithoutErrorOrHangIsSent", CrashEvent {}, false, false });
    cases.push_back({ "OtherErrorIsSent",
        withError(QStringLiteral("lirwen.AuthError"), 3, QStringLiteral("Invalid login credentials")), false, false });
    return cases;
}

void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

class CrashReportFilterTest : public testing::TestWithParam<FilterCase> { };

} // namespace

TEST_P(CrashReportFilterTest, DecidesAsTheRulesSay)
{
    const FilterCase &c = GetParam();
    EXPECT_EQ(CrashReportFilter::isAnalyticsClientHang(c.event), c.analyticsHang);
    EXPECT_EQ(CrashReportFilter::shouldDrop(c.event), c.dropped);
}

INSTANTIATE_TEST_SUITE_P(Cases, CrashReportFilterTest, testing::ValuesIn(filterCases()), test::CaseName());
