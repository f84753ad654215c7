// The paste engine on the in-memory pasteboard, the recording key poster and the manual clock:
// who reads counts, when the user's pasteboard comes back, and pastes close together.
#include "insertion/PasteEngine.h"

#include "insertion/WebCustomData.h"
#include "platform/x11/XTestKeyEventPoster.h"
#include "support/FakeKeyEventPoster.h"
#include "support/InMemoryPasteboard.h"
#include "support/ManualClock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

using Event = FakeKeyEventPoster::Event;

PasteboardItem itemOf(std::initializer_list<QPair<QString, QByteArray>> values)
{
    PasteboardItem item;
    for (const auto &v : values)
        item.set(v.first, v.second);
    return item;
}

class PasteEngineTest : public ::testing::Test {
protected:
    void SetUp() override { userCopies("user's text"); }

    void userCopies(const QByteArray &text)
    {
        pasteboard.otherApplicationWrites({ itemOf({ { PasteboardType::string, text } }) });
    }
    // What a reader of the plain text would get now (our own read: it never counts).
    QByteArray current() const { return pasteboard.data(0, PasteboardType::string).value_or("<none>"); }
    // The target asks for the plain text, as the focused program does after the paste chord.
    QByteArray targetReads(std::optional<qint64> process = std::nullopt)
    {
        const auto bytes = pasteboard.readAsApplication(PasteboardType::string, process);
        spin();
        return bytes.value_or("<none>");
    }
    static void spin()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            QCoreApplication::processEvents();
        }
    }
    void advance(Duration by)
    {
        clock.advance(by);
        spin();
    }
    int chords(KeyEventPoster::Key key) const
    {
        return int(std::count_if(poster.events().begin(), poster.events().end(),
            [&](const Event &e) { return e.kind == Event::Kind::Chord && e.key == key; }));
    }
    template <typename T> T result(QCoro::Task<T> &task)
    {
        spin();
        EXPECT_TRUE(task.isReady());
        return QCoro::waitFor(std::move(task));
    }

    ManualClock clock;
    InMemoryPasteboard pasteboard;
    FakeKeyEventPoster poster { clock };
    PasteEngine engine { pasteboard, poster, clock };
};

} // namespace

TEST_F(PasteEngineTest, ABlankTextSucceedsWithoutTouchingAnything)
{
    const int writes = pasteboard.writeCount();
    auto task = engine.pasteText(QStringLiteral(" \n\t "), std::nullopt);
    const PasteOutcome outcome = result(task);
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.text, " \n\t ");
    EXPECT_TRUE(poster.events().isEmpty());
    EXPECT_EQ(pasteboard.writeCount(), writes);
}

TEST_F(PasteEngineTest, ATargetReadingLateSucceedsAndTheUserPasteboardReturnsHalfASecondAfterTheRead)
{
    auto task = engine.pasteText(QStringLiteral("  hi \n"), std::nullopt);
    EXPECT_EQ(chords(KeyEventPoster::Key::V), 1);
    QStringList types = pasteboard.itemTypes().value(0);
    types.sort();
    EXPECT_EQ(types, (QStringList { PasteboardType::concealed, PasteboardType::string }));
    advance(300ms);
    EXPECT_FALSE(task.isReady());
    // The provided text keeps its whitespace; only the blank test trims.
    EXPECT_EQ(targetReads(), "  hi \n");
    const PasteOutcome outcome = result(task);
    EXPECT_TRUE(outcome.success);
    EXPECT_FALSE(outcome.serverDeletionRejected);
    EXPECT_EQ(engine.lastPasteTimes().readAfter, Duration(300ms));

    advance(499ms);
    EXPECT_EQ(current(), "  hi \n");
    advance(1ms);
    EXPECT_EQ(current(), "user's text");
    EXPECT_EQ(engine.lastPasteTimes().restoredAfter, Duration(800ms));
    EXPECT_FALSE(engine.hasPendingRestore());
}

TEST_F(PasteEngineTest, ATargetThatNeverReadsFailsAfterTheWaitAndTheUserPasteboardIsBackAtOnce)
{
    auto task = engine.pasteText(QStringLiteral("hello"), std::nullopt);
    advance(799ms);
    EXPECT_FALSE(task.isReady());
    advance(1ms);
    const PasteOutcome outcome = result(task);
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.text, "hello");
    EXPECT_EQ(current(), "user's text");
    // A late read after the time-out changes nothing.
    targetReads();
    EXPECT_FALSE(engine.hasPendingRestore());
}

TEST_F(PasteEngineTest, OnlyReadsOfTheFocusedProcessCount)
{
    struct Case {
        const char *name;
        std::optional<qint64> focused;
        std::optional<qint64> reader;
        bool counts;
    };
    const Case cases[] = {
        { "the focused process", 42, 42, true },
        { "a clipboard manager", 42, 77, false },
        { "a reader of unknown process", 42, std::nullopt, true },
        { "any reader when the focus is unknown", std::nullopt, 77, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        poster.setFocusedWindowProcess(c.focused);
        auto task = engine.pasteText(QStringLiteral("x"), std::nullopt);
        // Our own read (a save, a copy check) never counts either.
        EXPECT_EQ(current(), "x");
        targetReads(c.reader);
        if (!c.counts)
            advance(PasteEngine::providerWait);
        EXPECT_EQ(result(task).success, c.counts);
        advance(1s);
        EXPECT_EQ(current(), "user's text");
    }
}

TEST_F(PasteEngineTest, ASecondReadDoesNotChangeTheOutcome)
{
    auto task = engine.pasteText(QStringLiteral("x"), std::nullopt);
    targetReads();
    targetReads();
    EXPECT_TRUE(result(task).success);
    EXPECT_EQ(pasteboard.providerCalls(), 2);
}

TEST_F(PasteEngineTest, ACopyByTheUserBeforeTheRestoreStays)
{
    auto task = engine.pasteText(QStringLiteral("pasted"), std::nullopt);
    targetReads();
    EXPECT_TRUE(result(task).success);
    advance(200ms);
    userCopies("NEW");
    advance(1s);
    EXPECT_EQ(current(), "NEW");
}

TEST_F(PasteEngineTest, AnEmptyUserPasteboardIsEmptyAgainAfterTheRestore)
{
    pasteboard.clearContents();
    auto task = engine.pasteText(QStringLiteral("pasted"), std::nullopt);
    targetReads();
    EXPECT_TRUE(result(task).success);
    advance(PasteEngine::restoreDelay);
    EXPECT_TRUE(pasteboard.itemTypes().isEmpty());
}

TEST_F(PasteEngineTest, ExtraTypesTravelWithTheItem)
{
    const QByteArray rich = makeWebCustomData({ { QStringLiteral("slack/texty"), QStringLiteral("{}") } });
    auto task = engine.pasteText(QStringLiteral("x"), std::nullopt, { { PasteboardType::webCustomData, rich } });
    EXPECT_EQ(pasteboard.data(0, PasteboardType::webCustomData), rich);
    targetReads();
    EXPECT_TRUE(result(task).success);
}

// Two pastes in quick succession: the second takes over the first one's saved pasteboard, so
// the user's clipboard, not the first pasted text, comes back.
TEST_F(PasteEngineTest, TwoPastesCloseTogetherLeaveTheUserPasteboard)
{
    auto first = engine.pasteText(QStringLiteral("first"), std::nullopt);
    targetReads();
    EXPECT_TRUE(result(first).success);
    advance(200ms);
    auto second = engine.pasteText(QStringLiteral("second"), std::nullopt);
    EXPECT_EQ(targetReads(), "second");
    EXPECT_TRUE(result(second).success);
    advance(400ms); // the first paste's restore would have fallen due here
    EXPECT_EQ(current(), "second");
    advance(100ms);
    EXPECT_EQ(current(), "user's text");
}

TEST_F(PasteEngineTest, PastesRunOneAtATime)
{
    auto first = engine.pasteText(QStringLiteral("first"), std::nullopt);
    auto second = engine.pasteText(QStringLiteral("second"), std::nullopt);
    EXPECT_EQ(chords(KeyEventPoster::Key::V), 1);
    EXPECT_EQ(targetReads(), "first");
    EXPECT_TRUE(result(first).success);
    spin();
    EXPECT_EQ(chords(KeyEventPoster::Key::V), 2);
    EXPECT_EQ(targetReads(), "second");
    EXPECT_TRUE(result(second).success);
    advance(1s);
    EXPECT_EQ(current(), "user's text");
}

TEST_F(PasteEngineTest, WithoutKeysThePasteTimesOut)
{
    poster.setAvailable(false);
    auto task = engine.pasteText(QStringLiteral("x"), std::nullopt);
    advance(PasteEngine::providerWait);
    EXPECT_FALSE(result(task).success);
    EXPECT_EQ(current(), "user's text");
}

TEST_F(PasteEngineTest, ReturnFollowsAfterItsDelay)
{
    engine.scheduleReturnKeyPress();
    advance(149ms);
    EXPECT_TRUE(poster.events().isEmpty());
    advance(1ms);
    ASSERT_EQ(poster.events().size(), 1);
    EXPECT_EQ(poster.events()[0].kind, Event::Kind::Key);
    EXPECT_EQ(poster.events()[0].key, KeyEventPoster::Key::Return);
    EXPECT_EQ(poster.events()[0].at - clock.continuousNow(), Duration(0));
}

TEST_F(PasteEngineTest, ACopiedSelectionIsReadWithItsCustomDataAndTheUserPasteboardIsBack)
{
    auto task = engine.copySelectedText(0.3);
    EXPECT_EQ(chords(KeyEventPoster::Key::C), 1);
    advance(20ms);
    pasteboard.otherApplicationWrites({ itemOf({ { PasteboardType::string, "selected" },
        { PasteboardType::webCustomData,
            makeWebCustomData({ { QStringLiteral("application/x-lexical-editor"), QStringLiteral("{}") } }) } }) });
    advance(5ms);
    const auto copied = result(task);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text, "selected");
    EXPECT_EQ(copied->customData.value(QStringLiteral("application/x-lexical-editor")), "{}");
    EXPECT_EQ(current(), "user's text");
}

TEST_F(PasteEngineTest, ACopyWithoutPlainTextOrUnreadableCustomData)
{
    auto task = engine.copySelectedText(0.3);
    // An image does not end the wait; then text with a broken container does, with no map.
    pasteboard.otherApplicationWrites({ itemOf({ { PasteboardType::png, "png" } }) });
    advance(50ms);
    EXPECT_FALSE(task.isReady());
    pasteboard.otherApplicationWrites(
        { itemOf({ { PasteboardType::string, "text" }, { PasteboardType::webCustomData, "\x01" } }) });
    advance(5ms);
    const auto copied = result(task);
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->customData.isEmpty());
}

TEST_F(PasteEngineTest, NoCopyReturnsNothingAndALateCopyIsUndone)
{
    auto task = engine.copySelectedText(0.3);
    advance(300ms);
    EXPECT_FALSE(result(task));
    advance(200ms);
    userCopies("late copy");
    advance(199ms);
    EXPECT_EQ(current(), "late copy");
    advance(1ms);
    EXPECT_EQ(current(), "user's text");
}

TEST_F(PasteEngineTest, APasteAfterACopyKeepsTheUserPasteboard)
{
    auto copy = engine.copySelectedText(0.3);
    advance(300ms);
    EXPECT_FALSE(result(copy));
    userCopies("late copy");
    auto paste = engine.pasteText(QStringLiteral("pasted"), std::nullopt);
    targetReads();
    EXPECT_TRUE(result(paste).success);
    advance(1s);
    EXPECT_EQ(current(), "user's text");
}

namespace {

// An owner that answers one type only after a long time (or never), as a hung program does.
class SlowPasteboard final : public Pasteboard {
public:
    SlowPasteboard(InMemoryPasteboard &inner, ManualClock &clock, QString slowType)
        : m_inner(inner)
        , m_clock(clock)
        , m_slowType(std::move(slowType))
    {
    }
    qint64 changeCount() const override { return m_inner.changeCount(); }
    QList<QStringList> itemTypes() const override { return m_inner.itemTypes(); }
    std::optional<QByteArray> data(int item, const QString &type) const override
    {
        if (type != m_slowType)
            return m_inner.data(item, type);
        m_clock.advance(PasteboardSaveLimits::unansweredType);
        return std::nullopt;
    }
    void clearContents() override { m_inner.clearContents(); }
    bool writeItems(const QList<PasteboardItem> &items) override { return m_inner.writeItems(items); }

private:
    InMemoryPasteboard &m_inner;
    ManualClock &m_clock;
    QString m_slowType;
};

} // namespace

TEST_F(PasteEngineTest, TheSaveStopsAtAnUnansweredTypeAndLeavesOutHugeData)
{
    pasteboard.otherApplicationWrites({ itemOf({ { PasteboardType::string, "kept" },
        { QStringLiteral("x-slow"), "never" }, { PasteboardType::html, "after" } }) });
    SlowPasteboard slow(pasteboard, clock, QStringLiteral("x-slow"));
    const PasteboardSnapshot saved = savePasteboard(slow, &clock);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].keys(), (QStringList { PasteboardType::string }));

    const QByteArray huge(PasteboardSaveLimits::maximumBytes, 'x');
    pasteboard.otherApplicationWrites(
        { itemOf({ { PasteboardType::string, "small" }, { PasteboardType::html, huge } }) });
    const PasteboardSnapshot capped = savePasteboard(pasteboard, &clock);
    ASSERT_EQ(capped.size(), 1);
    EXPECT_EQ(capped[0].keys(), (QStringList { PasteboardType::string }));
}

TEST_F(PasteEngineTest, WithoutAnXServerNothingIsPostedAndThePasteFails)
{
    PostedKeyLedger ledger(clock);
    XTestKeyEventPoster gone(ledger, QByteArrayLiteral(":4095"));
    PasteEngine withoutServer(pasteboard, gone, clock);
    auto task = withoutServer.pasteText(QStringLiteral("x"), std::nullopt);
    advance(PasteEngine::providerWait);
    EXPECT_FALSE(result(task).success);
    EXPECT_EQ(ledger.pendingCount(), 0);
    EXPECT_EQ(current(), "user's text");
}

// xterm and rxvt paste the primary selection on Shift+Insert: it holds the text too, the read
// from it counts, and the user's selection comes back with the clipboard.
TEST_F(PasteEngineTest, AShiftInsertTargetReadsThePrimarySelectionAndTheUsersComesBack)
{
    poster.setPasteChord(KeyEventPoster::PasteChord::ShiftInsert);
    pasteboard.userSelects(QStringLiteral("user's selection"));
    auto task = engine.pasteText(QStringLiteral("echo hi"), std::nullopt);
    advance(20ms);
    EXPECT_EQ(pasteboard.readPrimaryAsApplication(7), "echo hi");
    spin();
    EXPECT_TRUE(result(task).success);
    advance(500ms);
    EXPECT_EQ(pasteboard.primarySelectionText(), QStringLiteral("user's selection"));
    EXPECT_EQ(current(), "user's text");
}

TEST_F(PasteEngineTest, AShiftInsertPasteNobodyReadsGivesBackTheSelectionAtOnce)
{
    poster.setPasteChord(KeyEventPoster::PasteChord::ShiftInsert);
    pasteboard.userSelects(std::nullopt);
    auto task = engine.pasteText(QStringLiteral("echo hi"), std::nullopt);
    advance(PasteEngine::providerWait);
    EXPECT_FALSE(result(task).success);
    EXPECT_FALSE(pasteboard.primarySelectionText());
    EXPECT_EQ(pasteboard.readPrimaryAsApplication(7), std::nullopt);
    EXPECT_EQ(current(), "user's text");
}

TEST_F(PasteEngineTest, ASelectionTheUserMakesDuringThePasteStays)
{
    poster.setPasteChord(KeyEventPoster::PasteChord::ShiftInsert);
    pasteboard.userSelects(QStringLiteral("before"));
    auto task = engine.pasteText(QStringLiteral("echo hi"), std::nullopt);
    EXPECT_EQ(pasteboard.readPrimaryAsApplication(7), "echo hi");
    spin();
    EXPECT_TRUE(result(task).success);
    pasteboard.userSelects(QStringLiteral("new selection"));
    advance(500ms);
    EXPECT_EQ(pasteboard.primarySelectionText(), QStringLiteral("new selection"));
}

// GNOME Terminal enables its paste only once it has read the new clipboard's types.
TEST_F(PasteEngineTest, ATargetThatReadsTheTypesFirstGetsTheChordAfterThatRead)
{
    poster.setWaitsForClipboardTargets(true);
    auto task = engine.pasteText(QStringLiteral("echo hi"), std::nullopt);
    advance(20ms);
    EXPECT_EQ(chords(KeyEventPoster::Key::V), 0);
    pasteboard.otherApplicationAsksTargets();
    advance(PasteEngine::copyPollInterval);
    EXPECT_EQ(chords(KeyEventPoster::Key::V), 1);
    EXPECT_EQ(targetReads(), "echo hi");
    EXPECT_TRUE(result(task).success);
}

TEST_F(PasteEngineTest, ATargetThatNeverReadsTheTypesGetsTheChordAfterTheWait)
{
    poster.setWaitsForClipboardTargets(true);
    auto task = engine.pasteText(QStringLiteral("echo hi"), std::nullopt);
    advance(PasteEngine::targetsWait - 10ms);
    EXPECT_EQ(chords(KeyEventPoster::Key::V), 0);
    advance(15ms);
    EXPECT_EQ(chords(KeyEventPoster::Key::V), 1);
    advance(PasteEngine::providerWait);
    EXPECT_FALSE(result(task).success);
}
