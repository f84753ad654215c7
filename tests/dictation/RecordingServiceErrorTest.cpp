#include "dictation/RecordingServiceError.h"

#include "audio/AudioServiceError.h"
#include "backend/APIClientError.h"
#include "dictation/RecordingService.h"
#include "support/TestCase.h"

#include <gtest/gtest.h>

namespace lirwen {
namespace {

TEST(RecordingServiceErrorTest, CasesTheirCodesAndTexts)
{
    const struct {
        RecordingServiceError error;
        int code;
        const char *text;
    } cases[] = {
        { RecordingServiceError::noAudioCaptured(), 0, "No audio could be captured. Please try again." },
        { RecordingServiceError::recordingTooShort(0.2), 1, "You need to hold down, not just tap." },
        { RecordingServiceError::processingFailed(QString()), 2, "" },
        { RecordingServiceError::processingFailed(QStringLiteral("Boom")), 2, "Boom" },
        { RecordingServiceError::recordingFailed(), 3, "Failed to record audio" },
        { RecordingServiceError::noAudioFile(), 4, "No audio file was produced" },
        { RecordingServiceError::noSpeechDetected(), 5, "No speech detected." },
        { RecordingServiceError::serverUnavailable(), 6,
            "Servers are experiencing issues. Please try again in a moment." },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.error.message(), QString::fromUtf8(c.text));
        EXPECT_STREQ(c.error.what(), c.text);
        EXPECT_EQ(c.error.platformError().code, c.code) << c.text;
        EXPECT_EQ(c.error.platformError().domain, QStringLiteral("lirwen.RecordingServiceError"));
    }
    NoAudioCapturedDiagnostics diagnostics { 0.0, 120, 2.5, true, QStringLiteral("a.opus") };
    EXPECT_EQ(RecordingServiceError::noAudioCaptured(diagnostics).diagnostics(), diagnostics);
    EXPECT_EQ(RecordingServiceError::recordingTooShort(0.25).recordingSeconds(), 0.25);
}

struct MappingCase {
    const char *name;
    std::function<void()> raise;
    RecordingServiceError::Kind kind;
    const char *message;
};

class ErrorMappingTest : public ::testing::TestWithParam<MappingCase> { };

TEST_P(ErrorMappingTest, MapsToWhatThePanelShows)
{
    try {
        GetParam().raise();
        FAIL() << "nothing thrown";
    } catch (const std::exception &e) {
        const RecordingServiceError mapped = RecordingService::recordingServiceError(e);
        EXPECT_EQ(mapped.kind(), GetParam().kind);
        EXPECT_EQ(mapped.message(), QString::fromUtf8(GetParam().message));
    }
}

const char *const offline = "Can't connect right now. Check your internet connection and try again.";

INSTANTIATE_TEST_SUITE_P(Errors, ErrorMappingTest,
    ::testing::Values(
        MappingCase { "tooManyRequests", [] { throw APIClientError::httpError(429, QStringLiteral("slow down")); },
            RecordingServiceError::Kind::ServerUnavailable,
            "Servers are experiencing issues. Please try again in a moment." },
        MappingCase { "serviceUnavailable", [] { throw APIClientError::httpError(503, QStringLiteral("down")); },
            RecordingServiceError::Kind::ServerUnavailable,
            "Servers are experiencing issues. Please try again in a moment." },
        MappingCase { "status599", [] { throw APIClientError::httpError(599, QString()); },
            RecordingServiceError::Kind::ServerUnavailable,
            "Servers are experiencing issues. Please try again in a moment." },
        MappingCase { "badRequest", [] { throw APIClientError::httpError(400, QStringLiteral("Bad file")); },
            RecordingServiceError::Kind::ProcessingFailed, "API error (400): Bad file" },
        MappingCase { "status600", [] { throw APIClientError::httpError(600, QStringLiteral("odd")); },
            RecordingServiceError::Kind::ProcessingFailed, "API error (600): odd" },
        MappingCase { "offlineAnyCase",
            [] {
                throw APIClientError::networkError(QStringLiteral("The INTERNET connection appears to be offline."));
            },
            RecordingServiceError::Kind::ProcessingFailed, offline },
        MappingCase { "otherNetworkText",
            [] { throw APIClientError::networkError(QStringLiteral("TLS Handshake failed")); },
            RecordingServiceError::Kind::ProcessingFailed, "TLS Handshake failed" },
        MappingCase { "decoding", [] { throw APIClientError::decodingError(QStringLiteral("no transcript")); },
            RecordingServiceError::Kind::ProcessingFailed, "Failed to decode response: no transcript" },
        MappingCase { "otherComponent", [] { throw AudioServiceError::notAuthorized(); },
            RecordingServiceError::Kind::ProcessingFailed, "Microphone access is not authorized" },
        MappingCase { "alreadyMapped", [] { throw RecordingServiceError::noSpeechDetected(); },
            RecordingServiceError::Kind::NoSpeechDetected, "No speech detected." }),
    test::CaseName());

TEST(RecordingServiceErrorTest, FriendlyNetworkMessageKeepsOtherTextAsItIs)
{
    for (const char *phrase : { "Could not connect to the server.", "You are NOT CONNECTED TO THE INTERNET",
             "network is unreachable", "The network connection was lost." })
        EXPECT_EQ(RecordingService::friendlyNetworkMessage(QString::fromUtf8(phrase)), QString::fromUtf8(offline));
    EXPECT_EQ(
        RecordingService::friendlyNetworkMessage(QStringLiteral("Socket Timeout")), QStringLiteral("Socket Timeout"));
}

TEST(RecordingServiceErrorTest, TheErrorScopeNamesTypeAndCaseNeverTheMessage)
{
    const struct {
        std::function<void()> raise;
        const char *type;
        const char *domain;
        int code;
    } cases[] = {
        { [] { throw APIClientError::httpError(400, QStringLiteral("user said secret words")); },
            "APIClientError.httpError", "lirwen.APIClientError", 0 },
        { [] { throw APIClientError::networkError(QStringLiteral("offline")); }, "APIClientError.networkError",
            "lirwen.APIClientError", 2 },
        { [] { throw RecordingServiceError::processingFailed(QStringLiteral("secret")); },
            "RecordingServiceError.processingFailed", "lirwen.RecordingServiceError", 2 },
        { [] { throw AudioServiceError::recordingFailed(); }, "AudioServiceError.recordingFailed",
            "lirwen.AudioServiceError", 1 },
    };
    for (const auto &c : cases) {
        try {
            c.raise();
        } catch (const std::exception &e) {
            CrashReportScope scope;
            RecordingService::configureErrorScope(
                scope, QStringLiteral("process_recording"), e, RecordingService::errorObject(e));
            EXPECT_EQ(scope.tags[QStringLiteral("error_area")], QStringLiteral("recording_service"));
            EXPECT_EQ(scope.tags[QStringLiteral("recording_stage")], QStringLiteral("process_recording"));
            EXPECT_EQ(scope.tags[QStringLiteral("recording_error_type")], QString::fromUtf8(c.type));
            EXPECT_EQ(scope.extras.value(QStringLiteral("error_domain")).toString(), QString::fromUtf8(c.domain));
            EXPECT_EQ(scope.extras.value(QStringLiteral("error_code")).toInt(), c.code);
            for (const auto &[key, value] : scope.tags)
                EXPECT_FALSE(value.contains(QStringLiteral("secret"))) << key.toStdString();
        }
    }
}

} // namespace
} // namespace lirwen
