#include "panel/ProcessingFailedPanelViewModel.h"

#include "panel/PanelSession.h"
#include "platform/NotificationCenter.h"
#include "support/FakeAppDisplayNames.h"
#include "support/InMemoryPasteboard.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <stdexcept>

namespace lirwen {
namespace {

using State = RecordingSessionState;
using test::waitUntil;

class RetryTest : public testing::Test {
protected:
    RetryTest()
    {
        test::writeFile(QDir(recordings.path()).filePath(QStringLiteral("recording_1.opus")), "OggS");
        item.id = QUuid::createUuid();
        item.timestamp = QDateTime::fromSecsSinceEpoch(1'700'000'000);
        item.sourceAppBundleId = QStringLiteral("org.mozilla.firefox");
        item.sourceURL = QStringLiteral("https://example.com/");
        item.precedingContext = QStringLiteral("Dear team,");
        item.audioFileURL = QUrl::fromLocalFile(QStringLiteral("recording_1.opus"));
        item.duration = 3.5;
        item.processingStatus = DictationProcessingStatus::Failed;
        session.setSessionState(State::processingFailed(item));
    }

    // Retries and waits until the retry's task asked the service.
    void retry(const DictationItem &failed)
    {
        const qsizetype before = session.retryCalls.size();
        card(failed)->retry();
        ASSERT_TRUE(waitUntil([&] { return session.retryCalls.size() > before; }));
    }

    std::unique_ptr<ProcessingFailedPanelViewModel> card(const DictationItem &failed)
    {
        return std::make_unique<ProcessingFailedPanelViewModel>(failed, session, notifications,
            ProcessingFailedPanelViewModel::Services {
                pasteboard, recordings.path(), names, [this] { ++mainWindowShows; } });
    }

    static RecordingSessionResult answer(QString processed)
    {
        RecordingSessionResult result;
        result.transcript = QStringLiteral("raw words");
        result.processedTranscript = std::move(processed);
        result.audioFilePath = QStringLiteral("/somewhere/else/recording_1.opus");
        return result;
    }

    // Lets the retry's task run what the settled answer resumed.
    void settle()
    {
        waitUntil([] { return false; }, 30);
    }

    QTemporaryDir recordings;
    ManualPanelSession session;
    NotificationCenter notifications;
    test::InMemoryPasteboard pasteboard;
    const test::FakeAppDisplayNames names { { QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox") } };
    DictationItem item;
    int mainWindowShows = 0;
};

TEST_F(RetryTest, RetryOfAnItemThatDidNotFailOrHasNoRecordingDoesNothing)
{
    DictationItem completed = item;
    completed.processingStatus = DictationProcessingStatus::Completed;
    DictationItem gone = item;
    gone.audioFileURL = QUrl::fromLocalFile(QStringLiteral("recording_2.opus"));
    // A damaged record pointing elsewhere: only its name counts, and none such is in the folder.
    DictationItem elsewhere = item;
    elsewhere.audioFileURL = QUrl::fromLocalFile(QStringLiteral("/etc/hostname"));
    DictationItem none = item;
    none.audioFileURL.reset();
    for (const DictationItem &failed : { completed, gone, elsewhere, none }) {
        card(failed)->retry();
        settle();
        EXPECT_EQ(session.sessionState().kind(), State::Kind::ProcessingFailed);
        EXPECT_TRUE(session.retryCalls.isEmpty());
    }
}

TEST_F(RetryTest, RetrySendsTheRecordingOfTheFolderAndInsertsTheAnswer)
{
    DictationItem stored = item;
    // An absolute path elsewhere resolves by its name in the recordings folder.
    stored.audioFileURL = QUrl::fromLocalFile(QStringLiteral("/old/place/recording_1.opus"));
    session.insertOutcome = PasteOutcome { .success = true };
    retry(stored);
    EXPECT_EQ(session.sessionState(), State::processing());
    ASSERT_EQ(session.retryCalls.size(), 1);
    EXPECT_EQ(
        session.retryCalls[0].audioFilePath, QDir(recordings.path()).filePath(QStringLiteral("recording_1.opus")));
    EXPECT_EQ(session.retryCalls[0].sourceAppBundleId, item.sourceAppBundleId);
    EXPECT_EQ(session.retryCalls[0].sourceURL, item.sourceURL);
    EXPECT_EQ(session.retryCalls[0].precedingContext, item.effectivePrecedingContext());

    session.finishRetry(answer(QStringLiteral("Hello there.")));
    ASSERT_TRUE(waitUntil([&] { return session.sessionState() == State::idle(); }));
    ASSERT_EQ(session.insertions.size(), 1);
    const AppContext &context = session.insertions[0].second;
    EXPECT_EQ(context.appBundleId, item.sourceAppBundleId);
    EXPECT_EQ(context.appName, QStringLiteral("Firefox"));
    EXPECT_EQ(context.browserURL, item.sourceURL);
    EXPECT_FALSE(context.pasteTargetSnapshot);

    ASSERT_EQ(session.replacedItems.size(), 1);
    const DictationItem &replaced = session.replacedItems[0].second;
    EXPECT_EQ(session.replacedItems[0].first, item.id);
    EXPECT_EQ(replaced.id, item.id);
    EXPECT_EQ(replaced.originalText, QStringLiteral("raw words"));
    EXPECT_EQ(replaced.enhancedText, QStringLiteral("Hello there."));
    EXPECT_EQ(replaced.timestamp, item.timestamp);
    EXPECT_EQ(replaced.duration, item.duration);
    EXPECT_EQ(replaced.audioFileURL, QUrl::fromLocalFile(QStringLiteral("recording_1.opus")));
    EXPECT_EQ(replaced.processingStatus, DictationProcessingStatus::Completed);
    EXPECT_FALSE(pasteboard.string());
}

TEST_F(RetryTest, BlankAnswerTypesNothingAndStillCompletesTheEntry)
{
    retry(item);
    session.finishRetry(answer(QStringLiteral(" \n ")));
    ASSERT_TRUE(waitUntil([&] { return session.sessionState() == State::idle(); }));
    EXPECT_TRUE(session.insertions.isEmpty());
    ASSERT_EQ(session.replacedItems.size(), 1);
    EXPECT_EQ(session.replacedItems[0].second.processingStatus, DictationProcessingStatus::Completed);
}

// A failed paste offers the text on the pasteboard and in the fallback card; a text blank after
// trimming shows no card, and the panel must not stay in processing, where dictation is refused.
TEST_F(RetryTest, FailedPasteOffersTheTextOrEndsIdleWhenItIsBlank)
{
    struct Case {
        QString pasted;
        std::optional<qint64> deleteBefore;
        QString offered;
        State final;
    };
    const QList<Case> cases {
        { QStringLiteral("\t Hello there. "), std::nullopt, QStringLiteral("Hello there."),
            State::fallback(QStringLiteral("Hello there.")) },
        { QStringLiteral(", and more"), 2, QStringLiteral("and more"), State::fallback(QStringLiteral("and more")) },
        // What the paste engine was given holds nothing but blanks.
        { QStringLiteral(" \t "), std::nullopt, QString(), State::idle() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        session.setSessionState(State::processingFailed(item));
        session.insertions.clear();
        session.insertOutcome = PasteOutcome { .success = false, .text = c.pasted };
        retry(item);
        RecordingSessionResult result = answer(QStringLiteral("Processed"));
        result.deleteBefore = c.deleteBefore;
        session.finishRetry(result);
        ASSERT_TRUE(waitUntil([&] { return session.sessionState().kind() != State::Kind::Processing; }));
        settle();
        EXPECT_EQ(session.sessionState(), c.final);
        EXPECT_EQ(pasteboard.string().value_or(QString()), c.offered);
    }
    EXPECT_EQ(session.replacedItems.size(), 3);
}

TEST_F(RetryTest, RejectedServerDeletionKeepsTheTextWithoutItsSeamAndNoContext)
{
    session.insertOutcome
        = PasteOutcome { .success = true, .text = QStringLiteral(". Next sentence"), .serverDeletionRejected = true };
    retry(item);
    session.finishRetry(answer(QStringLiteral(". Next sentence")));
    ASSERT_TRUE(waitUntil([&] { return !session.replacedItems.isEmpty(); }));
    const DictationItem &replaced = session.replacedItems[0].second;
    EXPECT_EQ(replaced.enhancedText, QStringLiteral("Next sentence"));
    EXPECT_FALSE(replaced.connectedPrecedingText);
    EXPECT_FALSE(replaced.connectedSeamText);
}

// A retry belongs to its session: after Escape, or with a new recording under way, the answer
// still replaces the history entry but types nothing and overwrites no state.
TEST_F(RetryTest, AnswerAfterEscapeOrANewRecordingTypesNothing)
{
    session.insertOutcome = PasteOutcome { .success = false };
    retry(item);
    session.cancelProcessing(); // Escape
    session.finishRetry(answer(QStringLiteral("Late words")));
    ASSERT_TRUE(waitUntil([&] { return !session.replacedItems.isEmpty(); }));
    settle();
    EXPECT_TRUE(session.insertions.isEmpty());
    EXPECT_EQ(session.sessionState(), State::idle());
    EXPECT_FALSE(pasteboard.string());
    EXPECT_EQ(session.replacedItems[0].second.enhancedText, QStringLiteral("Late words"));

    session.setSessionState(State::processingFailed(item));
    retry(item);
    session.beginNewSession();
    session.setSessionState(State::recording());
    session.setSessionState(State::processing()); // the new dictation's own processing
    session.finishRetry(answer(QStringLiteral("Late words")));
    ASSERT_TRUE(waitUntil([&] { return session.replacedItems.size() == 2; }));
    settle();
    EXPECT_TRUE(session.insertions.isEmpty());
    EXPECT_EQ(session.sessionState(), State::processing());
}

TEST_F(RetryTest, FailedRetryIsReportedAndShownOnlyWhileItsSessionIsCurrent)
{
    retry(item);
    session.failRetry(std::make_exception_ptr(std::runtime_error("Server unavailable")));
    ASSERT_TRUE(waitUntil([&] { return session.sessionState().kind() == State::Kind::Error; }));
    EXPECT_EQ(session.sessionState(), State::error(QStringLiteral("Server unavailable")));
    ASSERT_EQ(session.reportedErrors.size(), 1);
    EXPECT_EQ(session.reportedErrors[0].first, QStringLiteral("retry_failed_recording"));
    EXPECT_TRUE(session.replacedItems.isEmpty());

    session.setSessionState(State::processingFailed(item));
    retry(item);
    session.beginNewSession();
    session.setSessionState(State::recording());
    session.failRetry(std::make_exception_ptr(std::runtime_error("Server unavailable")));
    ASSERT_TRUE(waitUntil([&] { return session.reportedErrors.size() == 2; }));
    settle();
    EXPECT_EQ(session.sessionState(), State::recording());
}

TEST_F(RetryTest, RetryOutlivesItsCard)
{
    session.insertOutcome = PasteOutcome { .success = true };
    card(item)->retry(); // the card is released at once, as the root model does
    ASSERT_TRUE(waitUntil([&] { return !session.retryCalls.isEmpty(); }));
    session.finishRetry(answer(QStringLiteral("Hi")));
    ASSERT_TRUE(waitUntil([&] { return session.sessionState() == State::idle(); }));
    EXPECT_EQ(session.insertions.size(), 1);
}

TEST_F(RetryTest, OpenHistoryBringsTheWindowForwardPostsTheSidebarItemAndIdles)
{
    QList<QPair<QString, QVariantMap>> posted;
    QObject::connect(&notifications, &NotificationCenter::posted, [&](const QString &name, const QVariantMap &info) {
        posted.append({ name, info });
    });
    card(item)->openHistory();
    // The window comes forward: the page alone would change behind other windows.
    EXPECT_EQ(mainWindowShows, 1);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].first, QStringLiteral("selectSidebarItem"));
    EXPECT_EQ(posted[0].second, (QVariantMap { { QStringLiteral("sidebarItem"), QStringLiteral("history") } }));
    EXPECT_EQ(session.sessionState(), State::idle());
}

TEST_F(RetryTest, UnknownApplicationIsNamedUnknown)
{
    DictationItem other = item;
    other.sourceAppBundleId = QStringLiteral("com.example.nothing");
    RecordingSessionResult result = answer(QStringLiteral("x"));
    result.sourceAppBundleId = QStringLiteral("org.gnome.TextEditor");
    const AppContext context = ProcessingFailedPanelViewModel::insertionContext(other, result, names);
    EXPECT_EQ(context.appName, QStringLiteral("Unknown"));
    EXPECT_EQ(context.appBundleId, QStringLiteral("org.gnome.TextEditor"));
}

} // namespace
} // namespace lirwen
