// The completion of a stopped recording's answer: the latency line and figures, no speech,
// the local text steps and the result.
#include "RecordingStopFixture.h"
#include "dictation/LocalPostFormatting.h"
#include "support/RecordingCrashReporter.h"

#include <QFile>

namespace lirwen {
namespace {

using namespace std::chrono_literals;
using test::answer;
using test::StopEnd;

const QString latencyLine = QStringLiteral("Recording processed (latency breakdown)");

class RecordingCompletionTest : public test::RecordingStopFixture {
protected:
    // Stops on the live path; the peer answers after `wait` on the rig's clock.
    StopEnd stopAnsweredAfter(
        const QJsonObject &result, Duration wait, AppContext context = {}, std::optional<RecordingMode> mode = {})
    {
        r.peer.resultOnFinish.reset();
        auto task = stopTask(std::move(context), mode);
        if (!test::waitUntil([&] { return !r.peer.frames(QStringLiteral("finish")).isEmpty(); }))
            return {};
        r.rig.clock.advance(wait);
        r.peer.send(result);
        return test::runTask(std::move(task));
    }

    test::RecordingCrashReporter crashes;
};

struct LatencyCase {
    const char *name;
    QJsonObject extra; // the answer's optional members
    std::map<QString, QString> expected; // besides the keys every line has
    double serverTotal;
};

void PrintTo(const LatencyCase &c, std::ostream *os)
{
    *os << c.name;
}

const LatencyCase latencyCases[] = {
    { "allFigures",
        { { "serverTotalDuration", 1.25 }, { "stopToRawTranscriptDuration", 0.25 },
            { "stopToProcessedTranscriptDuration", 0.75 }, { "llmProviderTotalTime", 0.5 },
            { "llmProviderNetworkOverhead", 0.125 }, { "deleteBefore", 3 } },
        { { "server_total_duration_s", "1.25" }, { "server_stop_to_raw_transcript_duration_s", "0.25" },
            { "server_stop_to_processed_transcript_duration_s", "0.75" }, { "server_groq_provider_duration_s", "0.5" },
            { "server_groq_network_overhead_s", "0.125" }, { "network_overhead_s", "0.25" },
            { "server_delete_before", "3" }, { "finish_client_network_overhead_s", "0.75" } },
        1.25 },
    { "noOptionalFigures", {},
        { { "server_total_duration_s", "0.75" }, { "server_stop_to_raw_transcript_duration_s", "n/a" },
            { "server_stop_to_processed_transcript_duration_s", "n/a" }, { "server_groq_provider_duration_s", "n/a" },
            { "server_groq_network_overhead_s", "n/a" }, { "network_overhead_s", "0.75" },
            { "server_delete_before", "none" } },
        0.75 },
    { "serverLongerThanNetwork", { { "serverTotalDuration", 5.0 }, { "stopToProcessedTranscriptDuration", 4.0 } },
        { { "server_total_duration_s", "5.0" }, { "server_stop_to_raw_transcript_duration_s", "n/a" },
            { "server_stop_to_processed_transcript_duration_s", "4.0" }, { "server_groq_provider_duration_s", "n/a" },
            { "server_groq_network_overhead_s", "n/a" }, { "network_overhead_s", "0.0" },
            { "server_delete_before", "none" }, { "finish_client_network_overhead_s", "0.0" } },
        5.0 },
};

class LatencyLineTest : public RecordingCompletionTest, public ::testing::WithParamInterface<LatencyCase> { };

// 0.25 s pass in the audio callback and 1.5 s while the finish is pending; the wall clock is
// set back a day and then forward a year meanwhile, which must change no figure.
TEST_P(LatencyLineTest, BreaksTheTimesDown)
{
    const LatencyCase &c = GetParam();
    r.precedingText.text = QStringLiteral("e\u0301"); // one character of two code units
    record(500ms);
    duringAudioReady = [&] {
        r.rig.clock.advance(250ms);
        r.rig.clock.setWallTime(r.rig.clock.now().addDays(-1));
    };
    r.peer.resultOnFinish.reset();
    auto task = stopTask();
    ASSERT_TRUE(test::waitUntil([&] { return !r.peer.frames(QStringLiteral("finish")).isEmpty(); }));
    r.rig.clock.setWallTime(r.rig.clock.now().addYears(1));
    r.rig.clock.advance(1500ms);
    r.peer.send(answer(QStringLiteral("\U0001F44D\U0001F3FD ok"), QStringLiteral("Ok \U0001F44D\U0001F3FD."), c.extra));
    const StopEnd end = test::runTask(std::move(task));
    ASSERT_TRUE(end.value);

    std::map<QString, QString> expected { { "mode", "dictation" }, { "is_email_app", "false" },
        { "recording_duration_s", "0.5" }, { "network_duration_s", "1.5" }, { "app_total_duration_s", "1.75" },
        { "server_transcription_duration_s", "0.5" }, { "server_processing_duration_s", "0.25" },
        { "transcript_length", "4" }, { "processed_transcript_length", "5" }, { "preceding_text_length", "1" },
        { "latency_path", "realtime_finish" } };
    expected.insert(c.expected.begin(), c.expected.end());
    EXPECT_EQ(logMetadata(latencyLine), expected);

    const RecordingSessionResult &result = *end.value;
    EXPECT_EQ(result.networkDuration, 1.5) << "monotonic, whatever the wall clock did";
    EXPECT_EQ(result.appTotalDuration, 1.75);
    EXPECT_EQ(result.serverTotalDuration, c.serverTotal);
    EXPECT_EQ(result.transcriptionDuration, 0.5);
    EXPECT_EQ(result.processingDuration, 0.25);
    const auto optional = [&](const char *key) -> std::optional<double> {
        return c.extra.contains(QLatin1String(key)) ? std::optional(c.extra.value(QLatin1String(key)).toDouble())
                                                    : std::nullopt;
    };
    EXPECT_EQ(result.stopToRawTranscriptDuration, optional("stopToRawTranscriptDuration"));
    EXPECT_EQ(result.stopToProcessedTranscriptDuration, optional("stopToProcessedTranscriptDuration"));
    EXPECT_EQ(result.llmProviderTotalTime, optional("llmProviderTotalTime"));
    EXPECT_EQ(result.llmProviderNetworkOverhead, optional("llmProviderNetworkOverhead"));
    EXPECT_EQ(result.sentPrecedingContext, QStringLiteral("e\u0301"));
}

INSTANTIATE_TEST_SUITE_P(Cases, LatencyLineTest, ::testing::ValuesIn(latencyCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecordingCompletionTest, TheResultCarriesTheContextAndWhatWasSent)
{
    r.precedingText.text = QStringLiteral("Hello ");
    record();
    AppContext context;
    context.appBundleId = QStringLiteral("org.gnome.TextEditor");
    context.appName = QStringLiteral("Text Editor");
    context.browserURL = QStringLiteral("https://example.org/");
    context.windowTitle = QStringLiteral("notes.txt");
    const StopEnd end = stopAnsweredAfter(
        answer(QStringLiteral("hi"), QStringLiteral("Hi."),
            { { "retroactiveEdit",
                QJsonObject { { "target", "a" }, { "replacement", "b" }, { "suffixAfter", "" } } } }),
        0ms, context);
    ASSERT_TRUE(end.value);
    EXPECT_EQ(end.value->sourceAppBundleId, context.appBundleId);
    EXPECT_EQ(end.value->sourceURL, context.browserURL);
    EXPECT_EQ(end.value->sourceWindowTitle, context.windowTitle);
    EXPECT_EQ(end.value->sentPrecedingContext, QStringLiteral("Hello "));
    ASSERT_TRUE(end.value->retroactiveEdit);
    EXPECT_EQ(end.value->retroactiveEdit->target, QStringLiteral("a"));
    EXPECT_FALSE(end.value->deleteBefore);
}

// Nothing said: both texts blank. One blank text alone is still a dictation.
struct SpeechCase {
    const char *name;
    QString transcript;
    QString processed;
    bool noSpeech;
};

void PrintTo(const SpeechCase &c, std::ostream *os)
{
    *os << c.name;
}

const SpeechCase speechCases[] = {
    { "bothBlank", QStringLiteral(" \n"), QStringLiteral("\t \n "), true },
    { "bothEmpty", QString(), QString(), true },
    { "blankTranscript", QStringLiteral("  "), QStringLiteral("Hello."), false },
    { "blankProcessed", QStringLiteral("hello"), QStringLiteral(" "), false },
};

class NoSpeechTest : public RecordingCompletionTest, public ::testing::WithParamInterface<SpeechCase> { };

TEST_P(NoSpeechTest, DiscardsOnlyARecordingWithoutAnyText)
{
    const SpeechCase &c = GetParam();
    r.peer.resultOnFinish = answer(c.transcript, c.processed);
    record();
    const QString file = r.recorder->recordingFileURL().value_or(QString());
    const StopEnd end = stop();
    EXPECT_EQ(linesContaining(latencyLine), 1) << "the line comes first";
    if (c.noSpeech) {
        ASSERT_TRUE(end.error);
        EXPECT_EQ(end.error->kind(), RecordingServiceError::Kind::NoSpeechDetected);
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(linesContaining(QStringLiteral("No speech detected; discarding dictation")), 1);
    } else {
        ASSERT_TRUE(end.value);
        EXPECT_EQ(end.value->transcript, c.transcript);
        EXPECT_TRUE(QFile::exists(file));
    }
    EXPECT_TRUE(crashes.events().isEmpty());
    EXPECT_FALSE(r.service->inFlightRealtimeFinish());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoSpeechTest, ::testing::ValuesIn(speechCases),
    [](const auto &info) { return std::string(info.param.name); });

// The dictionary's rules run unless the backend applied them, in both modes; lower case and
// the "?" spacing only in dictation mode.
struct LocalStepsCase {
    const char *name;
    std::optional<bool> replacementsApplied;
    bool assistant;
    QString expected;
};

void PrintTo(const LocalStepsCase &c, std::ostream *os)
{
    *os << c.name;
}

const LocalStepsCase localStepsCases[] = {
    { "dictation", std::nullopt, false, QStringLiteral("is pelko really working? yes!") },
    { "dictationRulesApplied", false, false, QStringLiteral("is pelko really working? yes!") },
    { "backendApplied", true, false, QStringLiteral("is pelco really working? yes!") },
    { "assistant", std::nullopt, true, QStringLiteral("Is Pelko really working ? Yes !") },
    { "assistantBackendApplied", true, true, QStringLiteral("Is Pelco really working ? Yes !") },
};

class LocalStepsTest : public RecordingCompletionTest, public ::testing::WithParamInterface<LocalStepsCase> { };

TEST_P(LocalStepsTest, RunInTheirOrder)
{
    const LocalStepsCase &c = GetParam();
    r.features.flags = { FeatureFlag::AssistantMode };
    r.dictionary.setReplacementRules({ { QUuid::createUuid(), QStringLiteral("Pelco"), QStringLiteral("Pelko"), {} } });
    r.rig.defaults.set(LocalPostFormatting::noCapsCasualMessagesSetting.key(), true);
    r.rig.defaults.set(LocalPostFormatting::noSpaceBeforeQuestionOrExclamationSetting.key(), true);
    QJsonObject extra;
    if (c.replacementsApplied)
        extra.insert(QStringLiteral("replacementsApplied"), *c.replacementsApplied);
    const QString verbatim = QStringLiteral("is pelco really working ? yes !");
    r.peer.resultOnFinish = answer(verbatim, QStringLiteral("Is Pelco really working ? Yes !"), extra);
    record();
    AppContext chat;
    chat.appName = QStringLiteral("WhatsApp");
    const StopEnd end = stop(chat, c.assistant ? std::optional(RecordingMode::Assistant) : std::nullopt, std::nullopt);
    ASSERT_TRUE(end.value);
    EXPECT_EQ(end.value->processedTranscript, c.expected);
    EXPECT_EQ(end.value->transcript, verbatim);
    EXPECT_EQ(end.value->mode, c.assistant ? RecordingMode::Assistant : RecordingMode::Dictation);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalStepsTest, ::testing::ValuesIn(localStepsCases),
    [](const auto &info) { return std::string(info.param.name); });

// The answer's deletion count reaches the insertion plan as sent, which bounds it there; a
// long text is kept whole.
TEST_F(RecordingCompletionTest, OddAnswersArePassedOnUnchanged)
{
    const QString longText = QString(200'000, QLatin1Char('w'));
    for (const qint64 deleteBefore : { qint64(-5), qint64(9'007'199'254'740'991) }) {
        r.peer.resultOnFinish = answer(longText, longText, { { "deleteBefore", double(deleteBefore) } });
        record();
        const StopEnd end = stop();
        ASSERT_TRUE(end.value) << deleteBefore;
        EXPECT_EQ(end.value->deleteBefore, deleteBefore);
        EXPECT_EQ(end.value->processedTranscript.size(), longText.size());
        EXPECT_EQ(logMetadata(latencyLine)[QStringLiteral("server_delete_before")], QString::number(deleteBefore));
    }
}

} // namespace
} // namespace lirwen
