#include "history/DictationHistory.h"

#include "StoreFixture.h"
#include "support/TestEnvironment.h"

using namespace lirwen;
using test::makeItem;
using test::runTask;
using test::words;
using Status = DictationProcessingStatus;

namespace {

class DictationHistoryTest : public test::StoreFixture {
protected:
    DictationHistoryTest()
    {
        auto note = [this](const char *name) { return [this, name] { notified << QString::fromLatin1(name); }; };
        QObject::connect(&history, &DictationHistory::itemsChanged, &history, note("items"));
        QObject::connect(&history, &DictationHistory::homeSummaryChanged, &history, note("homeSummary"));
        QObject::connect(&history, &DictationHistory::statsSnapshotsChanged, &history, note("statsSnapshots"));
        QObject::connect(
            &history, &DictationHistory::currentActivityMetricsChanged, &history, note("currentActivityMetrics"));
    }

    DictationHistory history { services() };
    QStringList notified;
};

} // namespace

TEST_F(DictationHistoryTest, StartsEmptyWithThreeSnapshots)
{
    EXPECT_TRUE(history.items().isEmpty());
    EXPECT_EQ(history.homeSummary(), DictationHistoryHomeSummary::empty());
    EXPECT_EQ(history.statsSnapshots().keys(), (QList<StatsPeriod> { allStatsPeriods.begin(), allStatsPeriods.end() }));
    EXPECT_EQ(history.currentActivityMetrics().month, clock.now());
    EXPECT_EQ(history.currentActivityMetrics().currentStreak, 0);
    EXPECT_EQ(history.userID(), std::nullopt);
    EXPECT_FALSE(history.isGuest());
}

TEST_F(DictationHistoryTest, SettingTheSameUserTwiceDoesNotReload)
{
    const DictationItem item = makeItem(words(2), at(1));
    putList(defaults, DictationHistoryStore::historyKey(accountA), { item });
    runTask(history.setUser(accountA, false));
    EXPECT_EQ(history.items(), DictationItemList { item });

    putList(defaults, DictationHistoryStore::historyKey(accountA), {});
    runTask(history.setUser(accountA, false));
    EXPECT_EQ(history.items(), DictationItemList { item });
    EXPECT_EQ(history.userID(), accountA);
}

TEST_F(DictationHistoryTest, TheGuestFlagAloneReloadsAndDecidesOnLegacyAdoption)
{
    const DictationItem legacy = makeItem(words(2), at(1));
    putList(defaults, DictationHistoryStore::unscopedLegacyKey, { legacy });
    runTask(history.setUser(accountA, true));
    EXPECT_TRUE(history.items().isEmpty());
    runTask(history.setUser(accountA, false));
    EXPECT_EQ(history.items(), DictationItemList { legacy });
    EXPECT_FALSE(history.isGuest());
}

TEST_F(DictationHistoryTest, SigningOutPublishesEmptyListsAndZeroFigures)
{
    DictationItem item = makeItem(words(30), at(1));
    item.duration = 10;
    item.sourceAppBundleId = QStringLiteral("org.gnome.TextEditor");
    putList(defaults, DictationHistoryStore::historyKey(accountA), { item });
    runTask(history.setUser(accountA, false));
    ASSERT_EQ(history.homeSummary().topApps.size(), 1);

    runTask(history.setUser(std::nullopt, false));
    EXPECT_TRUE(history.items().isEmpty());
    EXPECT_EQ(history.homeSummary(), DictationHistoryHomeSummary::empty());
    for (const StatsPeriod period : allStatsPeriods) {
        EXPECT_TRUE(history.statsSnapshots()[period].topSources.isEmpty());
        EXPECT_EQ(history.statsSnapshots()[period].totalWords, 0);
        EXPECT_EQ(history.statsSnapshots()[period].averageWPM, 0);
    }
    EXPECT_TRUE(history.currentActivityMetrics().dayWordCounts.isEmpty());
    // The history stays stored for the next sign-in.
    EXPECT_EQ(storedList(accountA), DictationItemList { item });
}

TEST_F(DictationHistoryTest, APendingEntryNotifiesNoObserverOfItems)
{
    runTask(history.setUser(accountA, false));
    runTask(history.addItem(makeItem(words(1), at(2))));
    notified.clear();
    runTask(history.addItem(makeItem(QString(), at(0), Status::Processing)));
    EXPECT_FALSE(notified.contains(QStringLiteral("items")));
    EXPECT_EQ(history.items().size(), 1);
}

TEST_F(DictationHistoryTest, TheCompletedVersionTakesThePendingPlaceBehindNewerDictations)
{
    runTask(history.setUser(accountA, false));
    const DictationItem pending = makeItem(QString(), at(2), Status::Processing);
    const DictationItem older = makeItem(words(1), at(5));
    runTask(history.addItem(older));
    runTask(history.addItem(pending));
    const DictationItem newer = makeItem(words(2), at(1));
    runTask(history.addItem(newer));
    EXPECT_EQ(history.items(), (DictationItemList { newer, older }));

    DictationItem completed = pending;
    completed.enhancedText = QStringLiteral("Hello there.");
    completed.processingStatus = Status::Completed;
    notified.clear();
    runTask(history.replaceItem(pending.id, completed));
    EXPECT_EQ(history.items(), (DictationItemList { newer, completed, older }));
    EXPECT_EQ(notified.first(), QStringLiteral("items"));
}

TEST_F(DictationHistoryTest, ReplacingADeletedEntryStoresNothing)
{
    runTask(history.setUser(accountA, false));
    const DictationItem item = makeItem(words(1), at(2));
    runTask(history.addItem(item));
    runTask(history.removeItem(item.id));
    const qsizetype writes = storage.writes().size();
    notified.clear();
    runTask(history.replaceItem(item.id, item.withStatus(Status::Failed)));
    EXPECT_TRUE(history.items().isEmpty());
    EXPECT_EQ(storage.writes().size(), writes);
    EXPECT_FALSE(notified.contains(QStringLiteral("items")));
}

TEST_F(DictationHistoryTest, AGuestMergeIsPublishedOnlyForTheCurrentAccount)
{
    const DictationItem guestItem = makeItem(words(2), at(1));
    const DictationItem accountItem = makeItem(words(3), at(4));
    putList(defaults, DictationHistoryStore::historyKey(accountA), { accountItem });
    runTask(history.setUser(guest, true));
    runTask(history.addItem(guestItem));
    notified.clear();

    runTask(history.adoptGuestHistory(guest, accountA));
    EXPECT_TRUE(notified.isEmpty());
    EXPECT_EQ(history.items(), DictationItemList { guestItem });

    runTask(history.setUser(accountA, false));
    EXPECT_EQ(history.items(), (DictationItemList { guestItem, accountItem }));
}

TEST_F(DictationHistoryTest, ClearAllPublishesEmptyListsAndStoresAnEmptyArray)
{
    runTask(history.setUser(accountA, false));
    runTask(history.addItem(makeItem(words(2), at(1))));
    runTask(history.clearAll());
    EXPECT_TRUE(history.items().isEmpty());
    EXPECT_TRUE(history.homeSummary().recentItems.isEmpty());
    const auto stored = storedEntries(DictationHistoryStore::historyKey(accountA));
    EXPECT_EQ(stored.status, DictationHistoryStorage::Read::Status::Present);
    EXPECT_TRUE(stored.entries.isEmpty());
}

TEST_F(DictationHistoryTest, ValuesArePublishedWholeAndNotifiedInOrder)
{
    runTask(history.setUser(accountA, false));
    DictationItem item = makeItem(words(20), at(1));
    item.sourceAppBundleId = QStringLiteral("org.gnome.TextEditor");
    qint64 totalSeenWithItems = -1;
    QObject::connect(&history, &DictationHistory::itemsChanged, &history,
        [&] { totalSeenWithItems = history.homeSummary().totalWords; });
    notified.clear();
    runTask(history.addItem(item));
    EXPECT_EQ(notified, (QStringList { "items", "homeSummary", "statsSnapshots", "currentActivityMetrics" }));
    EXPECT_EQ(totalSeenWithItems, 20);

    // The same projection again changes nothing and notifies nobody.
    const DictationHistoryProjection same { history.items(), history.homeSummary(), history.statsSnapshots(),
        history.currentActivityMetrics() };
    notified.clear();
    history.apply(same);
    EXPECT_TRUE(notified.isEmpty());

    // The properties are readable by name, as views read them.
    EXPECT_EQ(history.property("items").value<DictationItemList>(), history.items());
}

TEST_F(DictationHistoryTest, ChangesReachTheStoreInCallOrder)
{
    runTask(history.setUser(accountA, false));
    const DictationItem first = makeItem(words(1), at(3));
    const DictationItem second = makeItem(words(2), at(2));
    auto a = history.addItem(first);
    auto b = history.addItem(second);
    auto c = history.removeItem(first.id);
    runTask(std::move(a));
    runTask(std::move(b));
    runTask(std::move(c));
    EXPECT_EQ(history.items(), DictationItemList { second });
    EXPECT_EQ(storedList(accountA), DictationItemList { second });
}

TEST_F(DictationHistoryTest, OneCompletedAndFourFailedEntries)
{
    runTask(history.setUser(accountA, false));
    DictationItemList newestFirst;
    for (int i = 0; i < 4; ++i)
        newestFirst << makeItem(QString(), at(10 + i), Status::Failed);
    newestFirst.prepend(makeItem(words(20), at(1)));
    for (auto it = newestFirst.crbegin(); it != newestFirst.crend(); ++it)
        runTask(history.addItem(*it));
    EXPECT_EQ(history.homeSummary().totalDictations, 5);
    EXPECT_EQ(history.homeSummary().totalWords, 20);
    EXPECT_EQ(history.homeSummary().recentItems, newestFirst.first(3));
}
