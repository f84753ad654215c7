// Stopping a recording and obtaining its text: the live finish request, the upload fallback,
// the request inputs, cancellation and the backend's failures.
#include "RecordingStopFixture.h"
#include "backend/WebSocketRealtimeSocket.h"
#include "dictation/LocalPostFormatting.h"
#include "dictation/PrecedingTextReader.h"
#include "support/RecordingCrashReporter.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>

namespace lirwen {
namespace {

using namespace std::chrono_literals;
using test::answer;
using test::StopEnd;
using test::uploadParts;

const ReplacementRule pelkoRule { QUuid::createUuid(), QStringLiteral("pelco"), QStringLiteral("Pelko"), {} };

class RecordingServiceStopTest : public test::RecordingStopFixture {
protected:
    void SetUp() override
    {
        r.dictionary.setVocabularyTerms({ { QUuid::createUuid(), QStringLiteral("Lirwen"), false, {} } });
        r.dictionary.setReplacementRules({ pelkoRule });
        r.peer.resultOnFinish = answer(QStringLiteral("pelco works"), QStringLiteral("Pelco works."));
        r.backend.setReply(QStringLiteral("/process"),
            test::FakeReply::json(answer(QStringLiteral("pelco uploaded"), QStringLiteral("Pelco uploaded."))));
    }
    QList<test::RecordedRequest> uploads() const { return r.backend.requests(QStringLiteral("/process")); }

    test::RecordingCrashReporter crashes;
};

// 0.39 s is too short; 0.4 s is processed.
TEST_F(RecordingServiceStopTest, TheShortestRecordingIsFourTenthsOfASecond)
{
    record(390ms);
    const StopEnd shortOne = stop();
    ASSERT_TRUE(shortOne.error);
    EXPECT_EQ(shortOne.error->kind(), RecordingServiceError::Kind::RecordingTooShort);
    EXPECT_DOUBLE_EQ(shortOne.error->recordingSeconds(), 0.39);
    EXPECT_TRUE(readyCalls.isEmpty());
    const auto events = analytics.events();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].name, QStringLiteral("recording_too_short"));
    EXPECT_EQ(events[0].properties, QVariantMap({ { QStringLiteral("recording_duration_ms"), qint64(390) } }));
    EXPECT_FALSE(events[0].userProperties);
    EXPECT_TRUE(closedGoingAway(0)) << "the unused live session is closed";
    EXPECT_TRUE(r.peer.frames(QStringLiteral("finish")).isEmpty());
    EXPECT_TRUE(crashes.events().isEmpty());

    record(400ms);
    const StopEnd exact = stop();
    ASSERT_TRUE(exact.value);
    ASSERT_EQ(readyCalls.size(), 1);
    EXPECT_DOUBLE_EQ(readyCalls[0].seconds, 0.4);
    EXPECT_EQ(exact.value->recordingDuration, 0.4);
    EXPECT_EQ(analytics.events().size(), 1);
}

TEST_F(RecordingServiceStopTest, TheLiveFinishAnswersWithoutAnUpload)
{
    r.rig.defaults.set(LocalPostFormatting::formatParagraphsSetting.key(), false);
    record();
    const auto session = r.service->realtimeTranscription();
    ASSERT_TRUE(session);
    QList<bool> inFlightWhileFinishing;
    QObject::connect(&r.peer, &test::FakeRealtimePeer::frameReceived, [&](const QJsonObject &frame) {
        if (frame.value(QStringLiteral("type")) == QStringLiteral("finish"))
            inFlightWhileFinishing.append(r.service->inFlightRealtimeFinish() == session);
    });
    const QString file = r.recorder->recordingFileURL().value_or(QString());

    const StopEnd end = stop();
    ASSERT_TRUE(end.value);
    const RecordingSessionResult &result = *end.value;
    EXPECT_EQ(result.transcript, QStringLiteral("pelco works")) << "verbatim";
    EXPECT_EQ(result.processedTranscript, QStringLiteral("Pelko works.")) << "the dictionary's rule applied";
    EXPECT_EQ(result.audioFilePath, file);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_DOUBLE_EQ(result.recordingDuration, 1.0);
    EXPECT_DOUBLE_EQ(result.serverTotalDuration, 0.75);
    EXPECT_EQ(result.mode, RecordingMode::Dictation);
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_FALSE(r.service->realtimeTranscription());
    EXPECT_FALSE(r.service->inFlightRealtimeFinish());
    EXPECT_EQ(inFlightWhileFinishing, QList<bool>({ true }));
    EXPECT_EQ(r.volume.sinks[test::RecordingServiceRig::speakers].channels, QList<double>({ 0.5, 0.5 }));
    EXPECT_FALSE(r.recorder->isRecording());
    ASSERT_EQ(readyCalls.size(), 1);
    EXPECT_EQ(readyCalls[0].file, file);
    EXPECT_EQ(readyCalls[0].finishFramesBefore, 0) << "the callback runs before the request";
    EXPECT_EQ(linesContaining(QStringLiteral("Processed recording via realtime Scribe")), 1);

    // The finish frame carries no dictionary and no languages: the start frame had them.
    const QJsonObject frame = finishFrame();
    EXPECT_EQ(frame.value(QStringLiteral("clientPlatform")), QStringLiteral("mac"));
    EXPECT_EQ(frame.value(QStringLiteral("mode")), QStringLiteral("dictation"));
    EXPECT_EQ(frame.value(QStringLiteral("formatLists")), QJsonValue(true));
    EXPECT_EQ(frame.value(QStringLiteral("formatParagraphs")), QJsonValue(false));
    for (const char *absent :
        { "vocabulary", "replacements", "language", "languages", "vocabularyLibrary", "transcriptionMode" })
        EXPECT_FALSE(frame.contains(QLatin1String(absent))) << absent;
    EXPECT_EQ(r.peer.frames(QStringLiteral("start")).value(0).value(QStringLiteral("vocabulary")).toArray(),
        QJsonArray({ QStringLiteral("Lirwen") }));

    const auto latency = logMetadata(QStringLiteral("Recording processed (latency breakdown)"));
    EXPECT_EQ(latency.count(QStringLiteral("latency_path")) ? latency.at(QStringLiteral("latency_path")) : QString(),
        QStringLiteral("realtime_finish"));
}

// What the request says, from the context, the mode, the panel, the settings and the flags.
struct InputsCase {
    const char *name;
    AppContext context;
    std::optional<RecordingMode> modeOverride;
    std::optional<bool> emailOverride;
    std::optional<QString> caretText;
    std::set<FeatureFlag> features;
    bool panelVisible = false;
    bool knowledgeEntries = false;
    // Expected:
    QString mode = QStringLiteral("dictation");
    std::optional<QString> contextText;
    std::optional<QString> precedingText;
    bool caretRead = false;
    bool isEmailApp = false;
    bool panelOpen = false;
    bool knowledge = false;
};

void PrintTo(const InputsCase &c, std::ostream *os)
{
    *os << c.name;
}

QString letters(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text.append(QChar(u'a' + i % 26));
    return text;
}

AppContext selecting(const QString &text)
{
    AppContext context;
    context.selectedText = text;
    return context;
}

AppContext application(const QString &name)
{
    AppContext context;
    context.appName = name;
    return context;
}

const std::set<FeatureFlag> assistantFlag { FeatureFlag::AssistantMode };
const std::set<FeatureFlag> knowledgeFlag { FeatureFlag::Knowledge };

const InputsCase inputsCases[] = {
    { .name = "selection",
        .context = selecting(QStringLiteral("  Dear Bob,\n")),
        .caretText = QStringLiteral("x"),
        .contextText = QStringLiteral("Dear Bob,") },
    { .name = "blankSelection",
        .context = selecting(QStringLiteral(" \n ")),
        .caretText = QStringLiteral(" Hi "),
        .precedingText = QStringLiteral(" Hi "),
        .caretRead = true },
    { .name = "caretText",
        .caretText = QStringLiteral("  Dear Bob, \n"),
        .precedingText = QStringLiteral("  Dear Bob, \n"),
        .caretRead = true },
    { .name = "blankCaretText", .caretText = QStringLiteral(" \n\t "), .caretRead = true },
    { .name = "noCaretText", .caretRead = true },
    { .name = "longCaretText",
        .caretText = letters(1000),
        .precedingText = letters(1000).right(500),
        .caretRead = true },
    { .name = "assistant",
        .modeOverride = RecordingMode::Assistant,
        .caretText = QStringLiteral("x"),
        .features = assistantFlag,
        .panelVisible = true,
        .mode = QStringLiteral("assistant"),
        .panelOpen = true },
    { .name = "assistantPanelClosed",
        .modeOverride = RecordingMode::Assistant,
        .features = assistantFlag,
        .mode = QStringLiteral("assistant") },
    { .name = "assistantWithoutFlag",
        .modeOverride = RecordingMode::Assistant,
        .caretText = QStringLiteral("x"),
        .panelVisible = true,
        .precedingText = QStringLiteral("x"),
        .caretRead = true },
    { .name = "dictationWithPanel", .panelVisible = true, .caretRead = true },
    { .name = "emailOverride",
        .context = application(QStringLiteral("Notes")),
        .emailOverride = true,
        .caretRead = true,
        .isEmailApp = true },
    { .name = "emailOverrideFalse",
        .context = application(QStringLiteral("Mail")),
        .emailOverride = false,
        .caretRead = true },
    { .name = "emailTarget", .context = application(QStringLiteral("Mail")), .caretRead = true, .isEmailApp = true },
    { .name = "knowledge", .features = knowledgeFlag, .knowledgeEntries = true, .caretRead = true, .knowledge = true },
    { .name = "knowledgeWithoutFlag", .knowledgeEntries = true, .caretRead = true },
    { .name = "knowledgeFlagNoEntries", .features = knowledgeFlag, .caretRead = true },
};

class RequestInputsTest : public RecordingServiceStopTest, public ::testing::WithParamInterface<InputsCase> { };

TEST_P(RequestInputsTest, TheFinishFrameSaysWhatTheContextGives)
{
    const InputsCase &c = GetParam();
    r.features.flags = c.features;
    r.panelVisible = c.panelVisible;
    r.precedingText.text = c.caretText;
    if (c.knowledgeEntries)
        r.knowledge.setEntries(
            { { QUuid::createUuid(), QStringLiteral("Dog"), QStringLiteral("pet"), QStringLiteral("Rex") } });
    record();
    const StopEnd end = stop(c.context, c.modeOverride, c.emailOverride);
    ASSERT_TRUE(end.value);
    const QJsonObject frame = finishFrame();
    EXPECT_EQ(frame.value(QStringLiteral("mode")).toString(), c.mode);
    EXPECT_EQ(rawValue(end.value->mode), c.mode);
    const auto text = [&](const char *key) -> std::optional<QString> {
        const QJsonValue value = frame.value(QLatin1String(key));
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    };
    EXPECT_EQ(text("contextText"), c.contextText);
    EXPECT_EQ(text("precedingText"), c.precedingText);
    EXPECT_EQ(end.value->sentPrecedingContext, c.precedingText);
    EXPECT_EQ(r.precedingText.reads.isEmpty(), !c.caretRead);
    if (c.caretRead) {
        EXPECT_EQ(r.precedingText.reads, QList<qsizetype>({ 500'000 }));
    }
    EXPECT_EQ(frame.value(QStringLiteral("isEmailApp")), QJsonValue(c.isEmailApp));
    EXPECT_EQ(frame.value(QStringLiteral("conversationPanelOpen")), QJsonValue(c.panelOpen));
    if (c.knowledge) {
        EXPECT_EQ(frame.value(QStringLiteral("knowledge")),
            QJsonArray({ QJsonObject { { "name", "Dog" }, { "description", "pet" }, { "value", "Rex" } } }));
    } else {
        EXPECT_FALSE(frame.contains(QStringLiteral("knowledge")));
    }
    EXPECT_EQ(
        logMetadata(QStringLiteral("Recording processed (latency breakdown)"))[QStringLiteral("preceding_text_length")],
        QString::number(c.precedingText ? c.precedingText->size() : 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestInputsTest, ::testing::ValuesIn(inputsCases),
    [](const auto &info) { return std::string(info.param.name); });

// The live finish fails without a cancellation: the file goes up with everything the live
// session had from its start frame.
enum class FinishFailure { ServerError, DroppedConnection, Silence, OversizedResult };

void PrintTo(FinishFailure failure, std::ostream *os)
{
    *os << int(failure);
}

class FinishFallbackTest : public RecordingServiceStopTest, public ::testing::WithParamInterface<FinishFailure> { };

TEST_P(FinishFallbackTest, UploadsTheRecordingInstead)
{
    r.peer.resultOnFinish.reset();
    if (GetParam() == FinishFailure::ServerError)
        r.peer.errorOnFinish = QStringLiteral("engine gone");
    if (GetParam() == FinishFailure::OversizedResult)
        r.peer.resultOnFinish = answer(QString(WebSocketRealtimeSocket::maxMessageBytes, u'a'), QStringLiteral("A."));
    if (GetParam() == FinishFailure::DroppedConnection)
        QObject::connect(&r.peer, &test::FakeRealtimePeer::frameReceived, [&](const QJsonObject &frame) {
            if (frame.value(QStringLiteral("type")) == QStringLiteral("finish"))
                r.peer.dropConnection();
        });
    r.rig.defaults.set(SpeechLanguageSettings::storageKey, QStringList { QStringLiteral("de") });
    record();
    auto task = stopTask(selecting(QStringLiteral("the selection")));
    ASSERT_TRUE(test::waitUntil([&] { return !r.peer.frames(QStringLiteral("finish")).isEmpty(); }));
    if (GetParam() == FinishFailure::Silence) {
        // The session's watchdog: more than 3 s without a word from the server.
        for (int i = 0; i < 8 && uploads().isEmpty(); ++i) {
            r.rig.clock.advance(500ms);
            test::waitUntil([&] { return !uploads().isEmpty(); }, 100);
        }
    }
    const StopEnd end = test::runTask(std::move(task));
    ASSERT_TRUE(end.value);
    EXPECT_EQ(end.value->transcript, QStringLiteral("pelco uploaded"));
    EXPECT_EQ(end.value->processedTranscript, QStringLiteral("Pelko uploaded."));
    EXPECT_FALSE(r.service->inFlightRealtimeFinish());
    EXPECT_EQ(linesContaining(QStringLiteral("Realtime Scribe finish failed; falling back to /process")), 1);
    EXPECT_EQ(linesContaining(QStringLiteral("Processed recording via realtime Scribe")), 0);
    EXPECT_TRUE(crashes.events().isEmpty());

    ASSERT_EQ(uploads().size(), 1);
    auto parts = uploadParts(uploads()[0]);
    EXPECT_EQ(parts[QByteArrayLiteral("file")].value, test::readFile(end.value->audioFilePath));
    EXPECT_EQ(parts[QByteArrayLiteral("vocabulary")].value, QByteArrayLiteral(R"(["Lirwen"])"));
    EXPECT_EQ(parts[QByteArrayLiteral("replacements")].value, QByteArrayLiteral(R"([{"from":"pelco","to":"Pelko"}])"));
    EXPECT_EQ(parts[QByteArrayLiteral("language")].value, QByteArrayLiteral("de"));
    EXPECT_EQ(parts[QByteArrayLiteral("languages")].value, QByteArrayLiteral(R"(["de"])"));
    EXPECT_EQ(parts[QByteArrayLiteral("contextText")].value, QByteArrayLiteral("the selection"));
    EXPECT_EQ(parts[QByteArrayLiteral("transcriptionMode")].value, QByteArrayLiteral("formatted"));
    EXPECT_FALSE(parts.contains(QByteArrayLiteral("vocabularyLibrary")));
    const auto latency = logMetadata(QStringLiteral("Recording processed (latency breakdown)"));
    EXPECT_EQ(latency.count(QStringLiteral("latency_path")) ? latency.at(QStringLiteral("latency_path")) : QString(),
        QStringLiteral("realtime_finish"));
}

INSTANTIATE_TEST_SUITE_P(Ways, FinishFallbackTest,
    ::testing::Values(FinishFailure::ServerError, FinishFailure::DroppedConnection, FinishFailure::Silence,
        FinishFailure::OversizedResult),
    [](const auto &info) {
        switch (info.param) {
        case FinishFailure::ServerError:
            return std::string("serverError");
        case FinishFailure::DroppedConnection:
            return std::string("droppedConnection");
        case FinishFailure::Silence:
            return std::string("silence");
        case FinishFailure::OversizedResult:
            return std::string("oversizedResult");
        }
        return std::string();
    });

TEST_F(RecordingServiceStopTest, WithoutALiveSessionTheFileIsUploadedDirectly)
{
    r.peer.refuseUpgrade(401);
    record();
    ASSERT_FALSE(r.service->realtimeTranscription());
    QSignalSpy inFlight(r.service.get(), &RecordingService::inFlightRealtimeFinishChanged);
    const StopEnd end = stop();
    ASSERT_TRUE(end.value);
    EXPECT_EQ(end.value->processedTranscript, QStringLiteral("Pelko uploaded."));
    EXPECT_EQ(inFlight.count(), 0);
    EXPECT_EQ(linesContaining(QStringLiteral("Realtime Scribe finish")), 0);
    EXPECT_EQ(linesContaining(QStringLiteral("via realtime Scribe")), 0);
    ASSERT_EQ(uploads().size(), 1);
    auto parts = uploadParts(uploads()[0]);
    EXPECT_EQ(parts[QByteArrayLiteral("file")].value, test::readFile(end.value->audioFilePath));
    EXPECT_EQ(parts[QByteArrayLiteral("file")].contentType, QByteArrayLiteral("audio/opus"));
    EXPECT_EQ(parts[QByteArrayLiteral("vocabulary")].value, QByteArrayLiteral(R"(["Lirwen"])"));
    EXPECT_FALSE(logMetadata(QStringLiteral("Recording processed (latency breakdown)"))
                     .contains(QStringLiteral("latency_path")));
}

// A cancel while the live finish is pending ends the stop without an upload or a report.
class FinishCancelTest : public RecordingServiceStopTest, public ::testing::WithParamInterface<bool> { };

TEST_P(FinishCancelTest, EndsWithoutUploadOrReport)
{
    const bool byToken = GetParam();
    r.peer.resultOnFinish.reset();
    record();
    CancellationToken token;
    auto task = stopTask({}, std::nullopt, std::nullopt, token);
    ASSERT_TRUE(test::waitUntil([&] { return !r.peer.frames(QStringLiteral("finish")).isEmpty(); }));
    EXPECT_TRUE(r.service->inFlightRealtimeFinish());
    if (byToken)
        token.cancel();
    else
        r.service->cancelRecording();
    const StopEnd end = test::runTask(std::move(task));
    EXPECT_TRUE(end.cancelled);
    EXPECT_FALSE(r.service->inFlightRealtimeFinish());
    EXPECT_TRUE(closedGoingAway(0));
    test::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_TRUE(crashes.events().isEmpty());
    EXPECT_EQ(linesContaining(QStringLiteral("falling back")), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, FinishCancelTest, ::testing::Values(true, false),
    [](const auto &info) { return info.param ? std::string("token") : std::string("cancelRecording"); });

TEST_F(RecordingServiceStopTest, ACancelDuringTheAudioCallbackSendsNothing)
{
    record();
    CancellationToken token;
    duringAudioReady = [&] { token.cancel(); };
    const StopEnd end = stop({}, std::nullopt, std::nullopt, token);
    EXPECT_TRUE(end.cancelled);
    EXPECT_EQ(readyCalls.size(), 1);
    EXPECT_TRUE(closedGoingAway(0));
    EXPECT_TRUE(r.peer.frames(QStringLiteral("finish")).isEmpty());
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_FALSE(r.service->inFlightRealtimeFinish());
}

// The upload's failures as the panel shows them; cancellations are not reported.
struct UploadFailureCase {
    const char *name;
    test::FakeReply reply;
    std::optional<RecordingServiceError::Kind> kind; // none: a cancellation
    QString message;
};

const QString offlineText = QStringLiteral("Can't connect right now. Check your internet connection and try again.");

const UploadFailureCase uploadFailures[] = {
    { "tooManyRequests", test::FakeReply::json({ { "error", "slow down" } }, 429),
        RecordingServiceError::Kind::ServerUnavailable, {} },
    { "unavailable", test::FakeReply::text("down", 503), RecordingServiceError::Kind::ServerUnavailable, {} },
    { "badRequest", test::FakeReply::text("no such mode", 400), RecordingServiceError::Kind::ProcessingFailed,
        QStringLiteral("API error (400): no such mode") },
    { "offline", test::FakeReply::drop(), RecordingServiceError::Kind::ProcessingFailed, offlineText },
    { "notJSON", test::FakeReply::rawJson("<html>"), RecordingServiceError::Kind::ProcessingFailed, {} },
    { "wrongType", test::FakeReply::json(answer("a", "b", { { "processingDuration", "fast" } })),
        RecordingServiceError::Kind::ProcessingFailed, {} },
    { "missingField", test::FakeReply::json({ { "transcript", "a" } }), RecordingServiceError::Kind::ProcessingFailed,
        {} },
    { "tooLarge", test::FakeReply::flood(R"({"transcript":")", "word ", APIHTTPClient::maxAnswerBytes + (64 << 20)),
        RecordingServiceError::Kind::ProcessingFailed, QStringLiteral("The answer from the server is too large.") },
    { "cancelled", test::FakeReply::stall(), std::nullopt, {} },
};

void PrintTo(const UploadFailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class UploadFailureTest : public RecordingServiceStopTest, public ::testing::WithParamInterface<UploadFailureCase> { };

TEST_P(UploadFailureTest, ReachesTheUserOnceReported)
{
    const UploadFailureCase &c = GetParam();
    r.peer.refuseUpgrade(401);
    r.backend.setReply(QStringLiteral("/process"), c.reply);
    record();
    CancellationToken token;
    auto task = stopTask({}, std::nullopt, std::nullopt, token);
    if (!c.kind) {
        ASSERT_TRUE(test::waitUntil([&] { return !uploads().isEmpty(); }));
        token.cancel();
    }
    const StopEnd end = test::runTask(std::move(task));
    const auto stageReports = [&] {
        int count = 0;
        for (const auto &event : crashes.events())
            if (event.scope.tags.count(QStringLiteral("recording_stage"))
                && event.scope.tags.at(QStringLiteral("recording_stage")) == QStringLiteral("process_recording"))
                ++count;
        return count;
    };
    if (!c.kind) {
        EXPECT_TRUE(end.cancelled);
        EXPECT_TRUE(crashes.events().isEmpty());
        return;
    }
    ASSERT_TRUE(end.error);
    EXPECT_EQ(end.error->kind(), *c.kind);
    if (!c.message.isEmpty()) {
        EXPECT_EQ(end.error->message(), c.message);
    }
    EXPECT_EQ(stageReports(), 1);
    EXPECT_FALSE(r.service->inFlightRealtimeFinish());
    EXPECT_TRUE(QFile::exists(r.recorder->lastRecordingURL().value_or(QString()))) << "the recording is kept";
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadFailureTest, ::testing::ValuesIn(uploadFailures),
    [](const auto &info) { return std::string(info.param.name); });

class StalledUploadTest : public test::RecordingStopFixture {
protected:
    StalledUploadTest()
        : RecordingStopFixture(std::chrono::milliseconds(300))
    {
    }
};

TEST_F(StalledUploadTest, FailsAfterTheRequestTimeOut)
{
    r.peer.refuseUpgrade(401);
    r.backend.setReply(QStringLiteral("/process"), test::FakeReply::stall());
    record();
    const StopEnd end = stop();
    ASSERT_TRUE(end.error);
    EXPECT_EQ(end.error->kind(), RecordingServiceError::Kind::ProcessingFailed);
    EXPECT_EQ(end.error->message(), QStringLiteral("The request timed out."));
}

TEST_F(RecordingServiceStopTest, ARecordingDeletedMeanwhileFailsWithTheClientsMessage)
{
    r.peer.refuseUpgrade(401);
    record();
    duringAudioReady = [&] { QFile::remove(readyCalls.last().file); };
    const StopEnd end = stop();
    ASSERT_TRUE(end.error);
    EXPECT_EQ(end.error->kind(), RecordingServiceError::Kind::ProcessingFailed);
    EXPECT_TRUE(end.error->message().startsWith(QStringLiteral("Failed to read audio file: ")))
        << end.error->message().toStdString();
    EXPECT_TRUE(uploads().isEmpty());
}

TEST_F(RecordingServiceStopTest, AnAutoStoppedRecordingIsProcessedFromItsFile)
{
    record();
    r.service->audioService().stopRecording(); // what the time limit does
    const QString file = r.recorder->lastRecordingURL().value_or(QString());
    const StopEnd end = stop();
    ASSERT_TRUE(end.value);
    EXPECT_EQ(end.value->audioFilePath, file);
    EXPECT_EQ(logMetadata(QStringLiteral("Using URL from auto-stopped recording"))[QStringLiteral("audio_filename")],
        QFileInfo(file).fileName());
}

// The recorder keeps the last file after a stop and after a cancel: that file is processed
// once, by the stop of its own recording.
TEST_F(RecordingServiceStopTest, AnOlderRecordingIsNeverProcessedAgain)
{
    record();
    ASSERT_TRUE(stop().value);
    const StopEnd second = stop();
    ASSERT_TRUE(second.error);
    EXPECT_EQ(second.error->kind(), RecordingServiceError::Kind::NoAudioFile);

    record();
    r.service->cancelRecording();
    const StopEnd afterCancel = stop();
    ASSERT_TRUE(afterCancel.error);
    EXPECT_EQ(afterCancel.error->kind(), RecordingServiceError::Kind::NoAudioFile);

    record();
    r.service->audioService().stopRecording();
    r.service->cancelRecording(); // after the time limit stopped it
    const StopEnd cancelledAutoStop = stop();
    ASSERT_TRUE(cancelledAutoStop.error);
    EXPECT_EQ(cancelledAutoStop.error->kind(), RecordingServiceError::Kind::NoAudioFile);

    EXPECT_EQ(r.peer.frames(QStringLiteral("finish")).size(), 1);
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(readyCalls.size(), 1);
    EXPECT_TRUE(crashes.events().isEmpty());
}

TEST_F(RecordingServiceStopTest, AStopWithNothingRecordedHasNoFile)
{
    const StopEnd end = stop();
    ASSERT_TRUE(end.error);
    EXPECT_EQ(end.error->kind(), RecordingServiceError::Kind::NoAudioFile);
    EXPECT_TRUE(analytics.events().isEmpty());
    EXPECT_TRUE(r.backend.requests().isEmpty());
}

} // namespace
} // namespace lirwen
