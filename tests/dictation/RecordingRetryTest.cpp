// A saved recording processed again, and its verbatim transcript: upload only, with today's
// dictionary and settings, and only for a file inside the recordings folder.
#include "RecordingStopFixture.h"
#include "backend/APIClientError.h"
#include "dictation/LocalPostFormatting.h"
#include "support/RecordingCrashReporter.h"

#include <QDir>
#include <QFile>
#include <QHttpServerResponder>

namespace lirwen {
namespace {

using namespace std::chrono_literals;
using test::answer;
using test::uploadParts;

using RetryEnd = test::TaskOutcome<RecordingSessionResult, RecordingServiceError>;

class RecordingRetryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        r.dictionary.setVocabularyTerms({ { QUuid::createUuid(), QStringLiteral("Lirwen"), false, {} } });
        r.dictionary.setReplacementRules(
            { { QUuid::createUuid(), QStringLiteral("pelco"), QStringLiteral("Pelko"), {} } });
        r.recorder->startFileRecording();
        r.rig.capture->playSeconds(0.5);
        file = r.recorder->stopFileRecording().value_or(QString());
        ASSERT_TRUE(QFile::exists(file));
        reply(answer(QStringLiteral("pelco again"), QStringLiteral("Pelco again."),
            { { "stopToRawTranscriptDuration", 0.1 }, { "stopToProcessedTranscriptDuration", 0.2 } }));
    }
    void reply(const QJsonObject &result)
    {
        r.backend.setReply(QStringLiteral("/process"), test::FakeReply::json(result));
    }
    RetryEnd retry(const QString &path, std::optional<QString> app = std::nullopt,
        std::optional<QString> url = std::nullopt, std::optional<QString> preceding = std::nullopt,
        CancellationToken token = {})
    {
        return test::outcomeOf<RecordingServiceError>(
            r.service->retryProcessRecording(path, std::move(app), std::move(url), std::move(preceding), token));
    }
    std::map<QByteArray, test::MultipartPart> lastUpload() const
    {
        const auto uploads = r.backend.requests(QStringLiteral("/process"));
        return uploads.isEmpty() ? std::map<QByteArray, test::MultipartPart>() : uploadParts(uploads.last());
    }
    static QByteArray value(const std::map<QByteArray, test::MultipartPart> &parts, const char *name)
    {
        const auto found = parts.find(QByteArray(name));
        return found == parts.end() ? QByteArray("<absent>") : found->second.value;
    }

    test::RecordingServiceRig r;
    test::RecordingCrashReporter crashes;
    QString file;
};

TEST_F(RecordingRetryTest, ProcessesTheFileAgainAsAFreshDictation)
{
    r.features.flags = { FeatureFlag::Knowledge };
    r.knowledge.setEntries(
        { { QUuid::createUuid(), QStringLiteral("Dog"), QStringLiteral("pet"), QStringLiteral("Rex") } });
    r.rig.defaults.set(SpeechLanguageSettings::storageKey, QStringList { QStringLiteral("fi") });
    r.rig.defaults.set(LocalPostFormatting::formatParagraphsSetting.key(), false);
    r.appNames.names.insert(QStringLiteral("org.gnome.Evolution"), QStringLiteral("Evolution Mail"));
    // 1.5 s pass on the monotonic clock during the upload while the wall clock goes back a day.
    r.backend.setHandler(QStringLiteral("/process"), [&](const test::RecordedRequest &, QHttpServerResponder &&out) {
        r.rig.clock.advance(1500ms);
        r.rig.clock.setWallTime(r.rig.clock.now().addDays(-1));
        test::FakeBackend::respond(
            test::FakeReply::json(answer(QStringLiteral("pelco again"), QStringLiteral("Pelco again."),
                { { "stopToRawTranscriptDuration", 0.1 }, { "stopToProcessedTranscriptDuration", 0.2 },
                    { "deleteBefore", 2 }, { "llmProviderTotalTime", 0.125 } })),
            std::move(out));
    });

    const RetryEnd end = retry(file, QStringLiteral("org.gnome.Evolution"), QStringLiteral("https://example.org/a"),
        QStringLiteral("Dear Bob, "));
    ASSERT_TRUE(end.value);
    const auto parts = lastUpload();
    EXPECT_EQ(value(parts, "file"), test::readFile(file));
    EXPECT_EQ(value(parts, "mode"), "dictation");
    EXPECT_EQ(value(parts, "contextText"), "<absent>");
    EXPECT_EQ(value(parts, "precedingText"), "Dear Bob, ");
    EXPECT_EQ(value(parts, "knowledge"), R"([{"description":"pet","name":"Dog","value":"Rex"}])");
    EXPECT_EQ(value(parts, "vocabulary"), R"(["Lirwen"])");
    EXPECT_EQ(value(parts, "vocabularyLibrary"), "<absent>");
    EXPECT_EQ(value(parts, "replacements"), R"([{"from":"pelco","to":"Pelko"}])");
    EXPECT_EQ(value(parts, "language"), "fi");
    EXPECT_EQ(value(parts, "languages"), R"(["fi"])");
    EXPECT_EQ(value(parts, "isEmailApp"), "true") << "the application's display name says Mail";
    EXPECT_EQ(value(parts, "conversationPanelOpen"), "false");
    EXPECT_EQ(value(parts, "formatLists"), "true");
    EXPECT_EQ(value(parts, "formatParagraphs"), "false");
    EXPECT_EQ(value(parts, "transcriptionMode"), "formatted");

    const RecordingSessionResult &result = *end.value;
    EXPECT_EQ(result.transcript, QStringLiteral("pelco again"));
    EXPECT_EQ(result.processedTranscript, QStringLiteral("Pelko again."));
    EXPECT_EQ(result.deleteBefore, 2);
    EXPECT_EQ(result.sentPrecedingContext, QStringLiteral("Dear Bob, "));
    EXPECT_EQ(result.mode, RecordingMode::Dictation);
    EXPECT_EQ(result.sourceAppBundleId, QStringLiteral("org.gnome.Evolution"));
    EXPECT_EQ(result.sourceURL, QStringLiteral("https://example.org/a"));
    EXPECT_FALSE(result.sourceWindowTitle);
    EXPECT_EQ(result.audioFilePath, file);
    EXPECT_EQ(result.recordingDuration, 0.0);
    EXPECT_FALSE(result.stopToRawTranscriptDuration) << "realtime only";
    EXPECT_FALSE(result.stopToProcessedTranscriptDuration);
    EXPECT_EQ(result.networkDuration, 1.5) << "monotonic, whatever the wall clock did";
    EXPECT_EQ(result.appTotalDuration, 1.5);
    EXPECT_EQ(result.serverTotalDuration, 0.75);
    EXPECT_EQ(result.llmProviderTotalTime, 0.125);
    EXPECT_TRUE(crashes.events().isEmpty()) << "our own recording inspects as readable";
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("Recording processed")), 0) << "the retry logs nothing";
    EXPECT_EQ(r.peer.connectionCount(), 0) << "never the live socket";
}

// The target decides the e-mail flag and the lower-case style; knowledge needs its flag.
struct RetryTargetCase {
    const char *name;
    std::optional<QString> app;
    std::optional<QString> url;
    bool isEmailApp;
    QString processed;
};

void PrintTo(const RetryTargetCase &c, std::ostream *os)
{
    *os << c.name;
}

const RetryTargetCase retryTargets[] = {
    { "noSource", std::nullopt, std::nullopt, false, QStringLiteral("Pelko again.") },
    { "chatApplication", QStringLiteral("org.telegram.desktop"), std::nullopt, false, QStringLiteral("pelko again.") },
    { "webMail", std::nullopt, QStringLiteral("https://mail.google.com/mail/u/0/"), true,
        QStringLiteral("Pelko again.") },
};

class RetryTargetTest : public RecordingRetryTest, public ::testing::WithParamInterface<RetryTargetCase> { };

TEST_P(RetryTargetTest, ShapesTheRequestAndTheText)
{
    const RetryTargetCase &c = GetParam();
    r.appNames.names.insert(QStringLiteral("org.telegram.desktop"), QStringLiteral("Telegram"));
    r.rig.defaults.set(LocalPostFormatting::noCapsCasualMessagesSetting.key(), true);
    r.knowledge.setEntries(
        { { QUuid::createUuid(), QStringLiteral("Dog"), QStringLiteral("pet"), QStringLiteral("Rex") } });
    const RetryEnd end = retry(file, c.app, c.url);
    ASSERT_TRUE(end.value);
    const auto parts = lastUpload();
    EXPECT_EQ(value(parts, "isEmailApp"), c.isEmailApp ? "true" : "false");
    EXPECT_EQ(value(parts, "knowledge"), "<absent>") << "the knowledge feature is not granted";
    EXPECT_EQ(value(parts, "precedingText"), "<absent>");
    EXPECT_EQ(end.value->processedTranscript, c.processed);
    EXPECT_EQ(end.value->sourceAppBundleId, c.app);
    EXPECT_EQ(end.value->sourceURL, c.url);
}

INSTANTIATE_TEST_SUITE_P(Cases, RetryTargetTest, ::testing::ValuesIn(retryTargets),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecordingRetryTest, TheBackendsOwnReplacementsAreNotAppliedAgain)
{
    for (const auto &[applied, expected] : { std::pair { std::optional<bool>(true), "Pelco again." },
             std::pair { std::optional<bool>(false), "Pelko again." },
             std::pair { std::optional<bool>(), "Pelko again." } }) {
        QJsonObject extra;
        if (applied)
            extra.insert(QStringLiteral("replacementsApplied"), *applied);
        reply(answer(QStringLiteral("pelco again"), QStringLiteral("Pelco again."), extra));
        const RetryEnd end = retry(file);
        ASSERT_TRUE(end.value);
        EXPECT_EQ(end.value->processedTranscript, QString::fromLatin1(expected));
    }
}

TEST_F(RecordingRetryTest, FailuresComeOutAsThePanelsErrorsOnceReported)
{
    r.backend.setReply(QStringLiteral("/process"), test::FakeReply::text("busy", 503));
    const RetryEnd busy = retry(file);
    ASSERT_TRUE(busy.error);
    EXPECT_EQ(busy.error->kind(), RecordingServiceError::Kind::ServerUnavailable);
    int reports = 0;
    for (const auto &event : crashes.events())
        if (event.scope.tags.count(QStringLiteral("recording_stage")))
            reports
                += event.scope.tags.at(QStringLiteral("recording_stage")) == QStringLiteral("retry_process_recording");
    EXPECT_EQ(reports, 1);

    r.backend.setReply(QStringLiteral("/process"), test::FakeReply::drop());
    const RetryEnd offline = retry(file);
    ASSERT_TRUE(offline.error);
    EXPECT_EQ(offline.error->kind(), RecordingServiceError::Kind::ProcessingFailed);
    EXPECT_EQ(offline.error->message(),
        QStringLiteral("Can't connect right now. Check your internet connection and try again."));

    const int before = int(crashes.events().size());
    r.backend.setReply(QStringLiteral("/process"), test::FakeReply::stall());
    CancellationToken token;
    auto task = test::captureOutcome<RecordingServiceError>(
        r.service->retryProcessRecording(file, std::nullopt, std::nullopt, std::nullopt, token));
    ASSERT_TRUE(test::waitUntil([&] { return r.backend.requestCount(QStringLiteral("/process")) == 3; }));
    token.cancel();
    EXPECT_TRUE(test::runTask(std::move(task)).cancelled);
    EXPECT_EQ(crashes.events().size(), before);
}

// Only a regular file directly inside the recordings folder is uploaded: a damaged history
// record cannot send another local file to the backend.
TEST_F(RecordingRetryTest, OnlyARecordingInTheRecordingsFolderIsSent)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("secret.opus"));
    test::writeFile(outside, "not yours");
    const QDir folder(r.rig.recordingsFolder());
    const QString link = folder.filePath(QStringLiteral("recording_link.opus"));
    ASSERT_TRUE(QFile::link(outside, link));
    ASSERT_TRUE(folder.mkpath(QStringLiteral("inner")));
    const QString nested = folder.filePath(QStringLiteral("inner/recording_1.opus"));
    ASSERT_TRUE(QFile::copy(file, nested));
    test::writeFile(folder.filePath(QStringLiteral("../beside.opus")), "not a recording");
    const QString dotted = folder.filePath(QStringLiteral("inner/../../beside.opus"));
    for (const QString &path : { outside, link, nested, folder.filePath(QStringLiteral("missing.opus")),
             folder.filePath(QStringLiteral("inner")), QFileInfo(file).fileName(), dotted, QString() }) {
        const RetryEnd retried = retry(path);
        ASSERT_TRUE(retried.error) << path.toStdString();
        EXPECT_EQ(retried.error->kind(), RecordingServiceError::Kind::NoAudioFile) << path.toStdString();
        bool original = false;
        try {
            test::runTask(r.service->transcribeOriginal(path));
        } catch (const RecordingServiceError &error) {
            original = error.kind() == RecordingServiceError::Kind::NoAudioFile;
        }
        EXPECT_TRUE(original) << path.toStdString();
    }
    EXPECT_EQ(r.backend.requestCount(QStringLiteral("/process")), 0);
    EXPECT_TRUE(crashes.events().isEmpty());
}

TEST_F(RecordingRetryTest, TheOriginalTextIsTheVerbatimTranscript)
{
    r.features.flags = { FeatureFlag::Knowledge };
    r.knowledge.setEntries(
        { { QUuid::createUuid(), QStringLiteral("Dog"), QStringLiteral("pet"), QStringLiteral("Rex") } });
    r.rig.defaults.set(SpeechLanguageSettings::storageKey, QStringList { QStringLiteral("fi"), QStringLiteral("sv") });
    const QString transcript = test::runTask(r.service->transcribeOriginal(file));
    EXPECT_EQ(transcript, QStringLiteral("pelco again"));
    const auto parts = lastUpload();
    EXPECT_EQ(value(parts, "transcriptionMode"), "original");
    EXPECT_EQ(value(parts, "vocabulary"), R"(["Lirwen","pelco","Pelko"])");
    EXPECT_EQ(value(parts, "language"), "<absent>");
    EXPECT_EQ(value(parts, "languages"), R"(["fi","sv"])");
    for (const char *absent : { "formatLists", "formatParagraphs", "knowledge", "replacements", "vocabularyLibrary",
             "contextText", "precedingText" })
        EXPECT_EQ(value(parts, absent), "<absent>") << absent;
    EXPECT_EQ(value(parts, "isEmailApp"), "false");
    EXPECT_EQ(value(parts, "conversationPanelOpen"), "false");
    EXPECT_EQ(value(parts, "mode"), "dictation");

    // The client's errors reach the caller as they are.
    r.backend.setReply(QStringLiteral("/process"), test::FakeReply::text("busy", 503));
    std::optional<int> status;
    try {
        test::runTask(r.service->transcribeOriginal(file));
    } catch (const APIClientError &error) {
        status = error.statusCode();
    }
    EXPECT_EQ(status, 503);
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("transcribeOriginal")), 0);
}

} // namespace
} // namespace lirwen
