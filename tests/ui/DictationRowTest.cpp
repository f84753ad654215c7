#include "../snapshots/HistoryViewsFixture.h"
#include "audio/DictationAudioPlayer.h"
#include "audio/OggOpusDecoder.h"
#include "dictation/DictationInsertionFormatting.h"
#include "support/FakeWavPlayer.h"
#include "support/RecordingAnalyticsClient.h"
#include "support/RecordingCrashReporter.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"
#include "ui/DictationRowPresentation.h"
#include "ui/FeedbackSheetModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using Status = DictationProcessingStatus;
using TextArea = DictationRowPresentation::TextArea;
using Retry = DictationRowPresentation::RetryAction;

namespace {

class RowTest : public ::testing::Test {
protected:
    DictationItem make(
        const QString &text, const QString &original = {}, bool recording = true, Status status = Status::Completed)
    {
        DictationItem item;
        item.id = QUuid::createUuid();
        item.enhancedText = text;
        item.originalText = original;
        item.timestamp = clock.now().addSecs(-60);
        item.sourceAppBundleId = QStringLiteral("slack");
        item.processingStatus = status;
        const QString name = item.id.toString(QUuid::WithoutBraces) + QStringLiteral(".ogg");
        if (recording)
            fixture.makeRecording(name);
        item.audioFileURL = QUrl::fromLocalFile(QStringLiteral("/elsewhere/") + name);
        return item;
    }
    std::optional<DictationItem> stored(const QUuid &id)
    {
        for (const DictationItem &item : fixture.history.items())
            if (item.id == id)
                return item;
        return std::nullopt;
    }

    ManualClock clock;
    RecordingAnalyticsClient analytics;
    RecordingCrashReporter crashes;
    RecordingSystemLog log;
    HistoryViewsFixture fixture { clock };
};

RecordingSessionResult result(const QString &text, const QString &file)
{
    RecordingSessionResult r;
    r.transcript = text.toLower();
    r.processedTranscript = text;
    r.audioFilePath = file;
    r.processingDuration = 1.2345;
    r.transcriptionDuration = 0.5;
    r.sourceAppBundleId = QStringLiteral("code");
    return r;
}

} // namespace

TEST(DictationRowPresentationTable, TextAreaRetryAndControls)
{
    struct Case {
        Status status;
        const char *text;
        const char *original;
        DictationRowPresentation::Flags flags;
        DictationDisplayMode mode;
        bool audio;
        TextArea area;
        const char *message;
        Retry retry;
        bool modeSwitch;
        bool copy;
    };
    using M = DictationDisplayMode;
    const Case cases[] = {
        { Status::Completed, "hi", "", {}, M::Formatted, true, TextArea::DictationText, "", Retry::None, true, true },
        { Status::Processing, "hi", "", {}, M::Formatted, true, TextArea::DictationText, "", Retry::None, true, true },
        { Status::Completed, "hi", "", { true, false, false }, M::Original, true, TextArea::Progress,
            "Processing your dictation…", Retry::None, false, true },
        { Status::Failed, "", "", {}, M::Formatted, true, TextArea::MessageWithRetry,
            "The processing of your dictation was interrupted.", Retry::RetryDictation, false, false },
        { Status::Failed, "", "", {}, M::Formatted, false, TextArea::MessageWithRetry,
            "The processing of your dictation was interrupted.", Retry::None, false, false },
        { Status::Completed, " \n", "", {}, M::Formatted, true, TextArea::NoSpeech, "No speech detected.", Retry::None,
            false, false },
        { Status::Completed, "hi", "orig", {}, M::Original, true, TextArea::DictationText, "", Retry::None, true,
            true },
        { Status::Completed, "hi", "", { false, true, false }, M::Original, true, TextArea::Progress,
            "Transcribing original…", Retry::None, true, true },
        { Status::Completed, "hi", "", {}, M::Original, true, TextArea::NoSpeech, "No speech detected.", Retry::None,
            true, true },
        { Status::Completed, "hi", "", { false, false, true }, M::Original, true, TextArea::MessageWithRetry,
            "Couldn't transcribe the original.", Retry::TranscribeOriginal, true, true },
        { Status::Completed, "hi", "", {}, M::Original, false, TextArea::MessageWithRetry,
            "Couldn't transcribe the original.", Retry::None, true, true },
    };
    const FakeAppDisplayNames names {};
    for (const Case &c : cases) {
        DictationItem item;
        item.enhancedText = QString::fromUtf8(c.text);
        item.originalText = QString::fromUtf8(c.original);
        item.processingStatus = c.status;
        const auto p = DictationRowPresentation::of(item, c.flags, c.mode, c.audio, names);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(p.textArea, c.area);
        EXPECT_EQ(p.message, QString::fromUtf8(c.message));
        EXPECT_EQ(p.retry, c.retry);
        EXPECT_EQ(p.showsModeSwitch, c.modeSwitch);
        EXPECT_EQ(p.showsCopy, c.copy);
    }
}

TEST(DictationRowPresentationTable, SourceLinesAndIcon)
{
    const FakeAppDisplayNames names { { QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox") } };
    DictationItem item;
    item.sourceURL = QStringLiteral("https://www.github.com/a");
    item.sourceAppBundleId = QStringLiteral("org.mozilla.firefox");
    auto p = DictationRowPresentation::of(item, {}, DictationDisplayMode::Formatted, false, names);
    EXPECT_EQ(p.siteName, QStringLiteral("GitHub"));
    EXPECT_EQ(p.appName, QStringLiteral("Firefox"));
    ASSERT_TRUE(p.iconSource);
    EXPECT_EQ(p.iconSource->kind, DictationSource::Kind::Website);

    item.sourceAppBundleId.reset(); // a site without an application: "Unknown app", no icon source
    p = DictationRowPresentation::of(item, {}, DictationDisplayMode::Formatted, false, names);
    EXPECT_EQ(p.appName, QStringLiteral("Unknown app"));
    EXPECT_FALSE(p.iconSource);

    item.sourceURL.reset(); // an application no longer installed: no name, the icon still asked for
    item.sourceAppBundleId = QStringLiteral("com.gone");
    p = DictationRowPresentation::of(item, {}, DictationDisplayMode::Formatted, false, names);
    EXPECT_EQ(p.siteName, QString());
    EXPECT_EQ(p.appName, QString());
    ASSERT_TRUE(p.iconSource);
    EXPECT_EQ(p.iconSource->kind, DictationSource::Kind::App);
}

TEST(DictationRowPresentationTable, LongTextsAreCutForLayoutOnly)
{
    const QString huge(30000, QLatin1Char('a'));
    const QString laidOut = DictationRowPresentation::laidOutText(huge);
    EXPECT_EQ(laidOut.size(), DictationRowPresentation::maxLaidOutCharacters + 1);
    EXPECT_TRUE(laidOut.endsWith(QStringLiteral("…")));
}

TEST_F(RowTest, RetryPressedTwiceRunsOnceAndReplacesTheEntry)
{
    const DictationItem item = make(QString(), QString(), true, Status::Failed);
    fixture.setItems({ item });
    DictationRowViewModel model(
        item, { fixture.recordings, fixture.history, fixture.remover, fixture.recordingsFolder, fixture.appNames, {} });
    model.retryDictation();
    model.retryDictation();
    EXPECT_TRUE(model.isRetrying());
    ASSERT_EQ(fixture.recordings.retryCalls.size(), 1);
    // Only the file of the record's name in the recordings folder, never the stored path.
    EXPECT_EQ(fixture.recordings.retryCalls.first().audioFilePath,
        QDir(fixture.recordingsFolder).filePath(item.id.toString(QUuid::WithoutBraces) + QStringLiteral(".ogg")));
    fixture.recordings.finishRetry(result(QStringLiteral("Done again"), QStringLiteral("/tmp/x/new.ogg")));
    ASSERT_TRUE(waitUntil([&] { return !model.isRetrying(); }));
    const std::optional<DictationItem> after = stored(item.id);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->enhancedText, QStringLiteral("Done again"));
    EXPECT_EQ(after->originalText, QStringLiteral("done again"));
    EXPECT_EQ(after->processingStatus, Status::Completed);
    EXPECT_EQ(after->sourceAppBundleId, QStringLiteral("code"));
    EXPECT_EQ(after->audioFileURL, QUrl::fromLocalFile(QStringLiteral("new.ogg")));
    EXPECT_EQ(after->timestamp, item.timestamp);
    EXPECT_FALSE(model.isRetrying());
    const auto events = analytics.events();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().name, QStringLiteral("dictation_retry_completed"));
    EXPECT_EQ(events.first().properties->value(QStringLiteral("source_app")), QStringLiteral("Slack"));
    EXPECT_EQ(events.first().properties->value(QStringLiteral("source_bundle_id")), QStringLiteral("slack"));
    EXPECT_EQ(events.first().properties->value(QStringLiteral("processing_time_ms")).toLongLong(), 1234);
    EXPECT_EQ(events.first().properties->value(QStringLiteral("transcription_time_ms")).toLongLong(), 500);
}

// With the dictation's own builder, as the main window gives it, a retried entry keeps the
// field text around it; without one, the text alone.
TEST_F(RowTest, ARetriedEntryKeepsTheFieldTextAroundItWithTheBuilder)
{
    for (const bool withBuilder : { true, false }) {
        const DictationItem item = make(QString(), QString(), true, Status::Failed);
        fixture.setItems({ item });
        HistoryRepresentationBuilder builder;
        if (withBuilder)
            builder = [](const RecordingSessionResult &r) {
                return DictationInsertionFormatting::historyRepresentation(r);
            };
        DictationRowViewModel model(item,
            { fixture.recordings, fixture.history, fixture.remover, fixture.recordingsFolder, fixture.appNames,
                builder });
        model.retryDictation();
        RecordingSessionResult retried = result(QStringLiteral("see you then"), QStringLiteral("r.ogg"));
        retried.sentPrecedingContext = QStringLiteral("Thanks for the notes,");
        retried.deleteBefore = 0; // a joining dictation
        fixture.recordings.finishRetry(retried);
        ASSERT_TRUE(waitUntil([&] { return !model.isRetrying(); }));
        const std::optional<DictationItem> after = stored(item.id);
        ASSERT_TRUE(after);
        if (withBuilder) {
            EXPECT_EQ(after->connectedPrecedingText, QStringLiteral("Thanks for the notes,"));
            EXPECT_TRUE(after->hasConnectedContext());
        } else {
            EXPECT_FALSE(after->hasConnectedContext());
        }
        EXPECT_EQ(after->enhancedText, QStringLiteral("see you then"));
    }
}

TEST_F(RowTest, RetryWithoutRecordingOnlyLogs)
{
    const DictationItem item = make(QString(), QString(), false, Status::Failed);
    DictationRowViewModel model(
        item, { fixture.recordings, fixture.history, fixture.remover, fixture.recordingsFolder, fixture.appNames, {} });
    model.retryDictation();
    EXPECT_FALSE(model.isRetrying());
    EXPECT_TRUE(fixture.recordings.retryCalls.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Skipping retry because audio file is missing")));
}

TEST_F(RowTest, FailedOrCancelledRetriesLeaveTheEntry)
{
    const DictationItem item = make(QString(), QString(), true, Status::Failed);
    fixture.setItems({ item });
    DictationRowViewModel model(
        item, { fixture.recordings, fixture.history, fixture.remover, fixture.recordingsFolder, fixture.appNames, {} });
    for (const std::exception_ptr &error : { std::make_exception_ptr(std::runtime_error("server said no")),
             std::make_exception_ptr(CancellationError()) }) {
        model.retryDictation();
        fixture.recordings.failRetry(error);
        ASSERT_TRUE(waitUntil([&] { return !model.isRetrying(); }));
        EXPECT_FALSE(model.isRetrying());
        EXPECT_EQ(stored(item.id), item);
    }
    EXPECT_EQ(crashes.events().size(), 2);
}

TEST_F(RowTest, RetryCancelsAnOriginalTranscriptionWhoseLateResultChangesNothing)
{
    const DictationItem item = make(QStringLiteral("Formatted text"));
    fixture.setItems({ item });
    DictationRowViewModel model(
        item, { fixture.recordings, fixture.history, fixture.remover, fixture.recordingsFolder, fixture.appNames, {} });
    model.transcribeOriginalIfNeeded();
    EXPECT_TRUE(model.isTranscribingOriginal());
    model.retryDictation();
    EXPECT_FALSE(model.isTranscribingOriginal());
    EXPECT_FALSE(model.didFailOriginalTranscription());
    EXPECT_TRUE(fixture.recordings.transcriptionTokens.first().isCancelled());
    fixture.recordings.finishTranscription(QStringLiteral("late original"));
    fixture.recordings.finishRetry(result(QStringLiteral("Retried"), QStringLiteral("r.ogg")));
    ASSERT_TRUE(waitUntil([&] { return !model.isRetrying(); }));
    const std::optional<DictationItem> after = stored(item.id);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->originalText, QStringLiteral("retried"));
}

TEST_F(RowTest, OriginalTranscriptionOutcomes)
{
    struct Case {
        const char *name;
        std::function<void(FakeSavedRecordingProcessing &)> answer;
        const char *storedOriginal;
        bool failed;
        int crashReports;
    };
    const Case cases[] = {
        { "text", [](auto &r) { r.finishTranscription(QStringLiteral("  the original \n")); }, "the original", false,
            0 },
        { "blank", [](auto &r) { r.finishTranscription(QStringLiteral(" \n ")); }, "", false, 0 },
        { "-999", [](auto &r) { r.failTranscription(std::make_exception_ptr(CancellationError())); }, "", false, 0 },
        { "failure", [](auto &r) { r.failTranscription(std::make_exception_ptr(std::runtime_error("boom"))); }, "",
            true, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int crashesBefore = int(crashes.events().size());
        const DictationItem item = make(QStringLiteral("Formatted"));
        fixture.setItems({ item });
        DictationRowViewModel model(item,
            { fixture.recordings, fixture.history, fixture.remover, fixture.recordingsFolder, fixture.appNames, {} });
        model.transcribeOriginalIfNeeded();
        model.transcribeOriginalIfNeeded(); // joins the running one
        EXPECT_TRUE(model.isTranscribingOriginal());
        c.answer(fixture.recordings);
        ASSERT_TRUE(waitUntil([&] { return !model.isTranscribingOriginal(); }));
        EXPECT_FALSE(model.isTranscribingOriginal());
        EXPECT_EQ(model.didFailOriginalTranscription(), c.failed);
        EXPECT_EQ(stored(item.id)->originalText, QString::fromUtf8(c.storedOriginal));
        EXPECT_EQ(int(crashes.events().size()) - crashesBefore, c.crashReports);
    }
    EXPECT_EQ(fixture.recordings.transcriptionCalls.size(), 4);
}

TEST_F(RowTest, FeedbackWithAndWithoutTexts)
{
    const DictationItem item = make(QStringLiteral("Formatted"));
    fixture.setItems({ item });
    DictationRowViewModel model(
        item, { fixture.recordings, fixture.history, fixture.remover, fixture.recordingsFolder, fixture.appNames, {} });
    model.submitFeedback(QStringLiteral("   "), false);
    model.submitFeedback(QStringLiteral("  wrong word "), true);
    fixture.recordings.finishTranscription(QStringLiteral("raw words"));
    ASSERT_TRUE(waitUntil([&] { return analytics.events().size() == 2; }));
    const auto events = analytics.events();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events.at(0).name, QStringLiteral("dictation_feedback_submitted"));
    EXPECT_FALSE(events.at(0).properties->contains(QStringLiteral("reason")));
    EXPECT_FALSE(events.at(0).properties->contains(QStringLiteral("original_text")));
    EXPECT_EQ(events.at(1).properties->value(QStringLiteral("reason")), QStringLiteral("wrong word"));
    EXPECT_EQ(events.at(1).properties->value(QStringLiteral("original_text")), QStringLiteral("raw words"));
    EXPECT_EQ(events.at(1).properties->value(QStringLiteral("enhanced_text")), QStringLiteral("Formatted"));
}

TEST_F(RowTest, DeleteRemovesOnlyTheRecordingsFolderFileAndTheEntryEvenWhenRemovalFails)
{
    // A damaged record pointing at a file of the user's: that file is never touched.
    QTemporaryDir elsewhere;
    const QString usersFile = elsewhere.filePath(QStringLiteral("thesis.ogg"));
    QFile(usersFile).open(QIODevice::WriteOnly);
    DictationItem damaged = make(QStringLiteral("x"), {}, false);
    damaged.audioFileURL = QUrl::fromLocalFile(usersFile);
    DictationItem kept = make(QStringLiteral("y"));
    fixture.setItems({ damaged, kept });

    DictationRowViewModel first(damaged,
        { fixture.recordings, fixture.history, fixture.remover, fixture.recordingsFolder, fixture.appNames, {} });
    first.deleteDictation();
    EXPECT_TRUE(QFile::exists(usersFile));
    EXPECT_TRUE(fixture.remover.removed.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !stored(damaged.id); }));

    fixture.remover.fail = true;
    DictationRowViewModel second(
        kept, { fixture.recordings, fixture.history, fixture.remover, fixture.recordingsFolder, fixture.appNames, {} });
    second.deleteDictation();
    EXPECT_TRUE(waitUntil([&] { return !stored(kept.id); }));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to delete dictation audio file")));
    EXPECT_EQ(crashes.events().size(), 1);
}

TEST_F(RowTest, RowStateCopiesTheWholeTextAndRevealsTheRecording)
{
    DictationItem item = make(QString(40000, QLatin1Char('w')), QStringLiteral("orig"));
    item.connectedPrecedingText = QStringLiteral("Before ");
    fixture.setItems({ item });
    DictationRowState row(item, fixture.services);
    EXPECT_EQ(row.laidOutText().size(), DictationRowPresentation::maxLaidOutCharacters + 1);
    row.copyDisplayedText();
    EXPECT_EQ(fixture.pasteboard.string(), item.enhancedText); // never the dimmed context
    EXPECT_TRUE(row.didCopy());
    clock.advance(std::chrono::milliseconds(500));
    row.copyDisplayedText();
    clock.advance(std::chrono::milliseconds(701)); // 1.2 s after the first copy
    EXPECT_FALSE(row.didCopy());
    row.selectDisplayMode(QStringLiteral("Original"));
    row.copyDisplayedText();
    EXPECT_EQ(fixture.pasteboard.string(), QStringLiteral("orig"));
    row.revealAudioFile();
    EXPECT_EQ(fixture.revealer.revealed,
        QStringList { QDir(fixture.recordingsFolder).filePath(item.id.toString(QUuid::WithoutBraces) + ".ogg") });
}

TEST(ConnectedRuns, FormattedAndOriginal)
{
    DictationItem item;
    item.enhancedText = QStringLiteral("and then");
    item.originalText = QStringLiteral("and then");
    item.connectedPrecedingText = QStringLiteral("\tBefore");
    item.connectedSeamText = QStringLiteral(" ,");
    item.connectedFollowingText = QStringLiteral(" after ");
    using Style = HistoryTextStyle;
    // With text after the dictation the seam is not shown.
    EXPECT_EQ(connectedStyledRuns(item, DictationDisplayMode::Formatted),
        (HistoryText { { QStringLiteral("\tBefore"), Style::Secondary }, { QStringLiteral("and then"), Style::Plain },
            { QStringLiteral(" after "), Style::Secondary } }));
    DictationItem atTheEnd = item;
    atTheEnd.connectedFollowingText.reset();
    EXPECT_EQ(connectedStyledRuns(atTheEnd, DictationDisplayMode::Formatted),
        (HistoryText { { QStringLiteral("\tBefore "), Style::Secondary }, { QStringLiteral(","), Style::Seam },
            { QStringLiteral(" "), Style::Plain }, { QStringLiteral("and then"), Style::Plain } }));
    EXPECT_EQ(connectedStyledRuns(item, DictationDisplayMode::Original),
        (HistoryText { { QStringLiteral("Before after"), Style::Secondary },
            { QStringLiteral(" + "), Style::PlusMarker }, { QStringLiteral("and then"), Style::Plain } }));
}

// The hover rule, over a player that loaded a real recording: leaving the row lets a playing
// recording play on, and stops and rewinds a paused one.
TEST_F(RowTest, LeavingTheRowKeepsAPlayingRecordingAndRewindsAPausedOne)
{
    auto script = std::make_shared<FakeWavPlayerScript>();
    DictationRowServices services = fixture.services;
    services.players = FakeWavPlayer::factory(script);
    DictationItem item = make(QStringLiteral("with audio"), {}, false);
    const QString name = item.id.toString(QUuid::WithoutBraces) + QStringLiteral(".wav");
    QFile file(QDir(fixture.recordingsFolder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(OggOpusDecoder::makeWAVData(std::vector<float>(48000, 0.25f), 1, 48000.0)); // one second
    file.close();
    item.audioFileURL = QUrl::fromLocalFile(QStringLiteral("/elsewhere/") + name);
    DictationRowState row(item, services);
    DictationAudioPlayer *player = row.player();
    ASSERT_NE(player, nullptr);

    row.togglePlayback();
    ASSERT_TRUE(waitUntil([&] { return player->isPlaying() || player->loadFailed(); }));
    ASSERT_FALSE(player->loadFailed());
    ASSERT_TRUE(script->last());
    EXPECT_DOUBLE_EQ(player->duration(), 1.0);
    script->last()->advance(0.4);
    row.hoverChanged(false);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(script->last()->isPlaying());
    EXPECT_FALSE(script->events().contains(QStringLiteral("stop")));

    row.togglePlayback();
    ASSERT_TRUE(waitUntil([&] { return !player->isPlaying(); }));
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.4); // paused where it was
    row.hoverChanged(true);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.4);
    row.hoverChanged(false);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
    EXPECT_DOUBLE_EQ(script->last()->currentTime(), 0.0);
    EXPECT_TRUE(script->events().contains(QStringLiteral("stop")));
}

TEST_F(RowTest, PlayerOnlyWithARecordingAndAGoneRecordingFailsToLoad)
{
    auto script = std::make_shared<FakeWavPlayerScript>();
    DictationRowServices services = fixture.services;
    services.players = FakeWavPlayer::factory(script);
    const DictationItem without = make(QStringLiteral("no audio"), {}, false);
    EXPECT_EQ(DictationRowState(without, services).player(), nullptr);

    const DictationItem item = make(QStringLiteral("with audio"));
    DictationRowState row(item, services);
    ASSERT_NE(row.player(), nullptr);
    QFile::remove(*row.viewModel()->audioFilePath()); // gone between the check and the play
    row.togglePlayback();
    EXPECT_TRUE(waitUntil([&] { return row.player()->loadFailed(); }));
    row.hoverChanged(false);
    EXPECT_FALSE(row.player()->isPlaying());
}
