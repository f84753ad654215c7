#include "StoreFixture.h"
#include "history/CompactDictationRecord.h"
#include "platform/StoredFile.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <functional>

using namespace lirwen;
using test::ids;
using test::makeItem;
using test::runTask;
using test::words;
using Status = DictationProcessingStatus;

namespace {

class DictationHistoryStoreTest : public test::StoreFixture {
protected:
    DictationHistoryStore store { services() };
};

DictationItem withID(DictationItem item, const char *uuid)
{
    item.id = QUuid::fromString(QString::fromLatin1(uuid));
    return item;
}

} // namespace

TEST_F(DictationHistoryStoreTest, KeyIsThePrefixAndTheLowerCaseUUID)
{
    EXPECT_EQ(DictationHistoryStore::historyKey(accountA),
        QStringLiteral("dictation.history.6a2f41a3-c54c-4e4a-8a0e-1d2b3c4d5e6f"));
}

TEST_F(DictationHistoryStoreTest, WithoutAUserNothingIsStoredAndTheNextUserReplacesTheList)
{
    const DictationItem item = makeItem(words(3), at(1));
    const auto projection = runTask(store.addItem(item));
    EXPECT_EQ(projection.items, DictationItemList { item });
    EXPECT_TRUE(defaults.keys().isEmpty());

    const auto loaded = runTask(store.setUser(accountA, false));
    EXPECT_TRUE(loaded.items.isEmpty());
    EXPECT_TRUE(storage.writes().isEmpty());
}

TEST_F(DictationHistoryStoreTest, AnAccountWithNothingStoredLoadsEmptyAndWritesNothing)
{
    const auto projection = runTask(store.setUser(accountA, false));
    EXPECT_TRUE(projection.items.isEmpty());
    EXPECT_TRUE(storage.writes().isEmpty());
    EXPECT_TRUE(defaults.keys().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(storage.inner().databasePath(DictationHistoryStore::historyKey(accountA))));
}

TEST_F(DictationHistoryStoreTest, EachUserHasAKeyOfItsOwn)
{
    const DictationItem first = makeItem(words(1), at(2));
    const DictationItem second = makeItem(words(2), at(1));
    runTask(store.setUser(accountA, false));
    runTask(store.addItem(first));
    runTask(store.setUser(accountB, false));
    EXPECT_TRUE(runTask(store.makeProjection()).items.isEmpty());
    runTask(store.addItem(second));

    EXPECT_EQ(storedList(accountA), DictationItemList { first });
    EXPECT_EQ(storedList(accountB), DictationItemList { second });
    EXPECT_EQ(runTask(store.setUser(accountA, false)).items, DictationItemList { first });
    // Each stored entry is the compact record itself.
    const auto stored = storedEntries(DictationHistoryStore::historyKey(accountA));
    ASSERT_EQ(stored.entries.size(), 1);
    EXPECT_EQ(stored.entries[0], CompactDictationRecord::encode(first));
}

TEST_F(DictationHistoryStoreTest, LegacyKeysAreAdoptedOnceSortedAndDeduplicated)
{
    const DictationItem a = withID(makeItem(QStringLiteral("A"), at(1)), "aaaaaaaa-0000-4000-8000-000000000001");
    const DictationItem b = withID(makeItem(QStringLiteral("B"), at(5)), "bbbbbbbb-0000-4000-8000-000000000002");
    DictationItem bLegacy = b;
    bLegacy.enhancedText = QStringLiteral("B from the legacy list");
    const DictationItem c = withID(makeItem(QStringLiteral("C"), at(3)), "cccccccc-0000-4000-8000-000000000003");
    const DictationItem d = withID(makeItem(QStringLiteral("D"), at(10)), "dddddddd-0000-4000-8000-000000000004");
    DictationItem cGroup = c;
    cGroup.enhancedText = QStringLiteral("C from the group suite");
    putList(defaults, DictationHistoryStore::historyKey(accountA), { a, b });
    putList(defaults, DictationHistoryStore::unscopedLegacyKey, { bLegacy, c });
    putList(group, DictationHistoryStore::groupLegacyKey, { d, cGroup });

    const auto projection = runTask(store.setUser(accountA, false));
    EXPECT_EQ(projection.items, (DictationItemList { a, c, b, d }));
    EXPECT_EQ(storedList(accountA), (DictationItemList { a, c, b, d }));
    EXPECT_FALSE(defaults.contains(DictationHistoryStore::historyKey(accountA)));
    EXPECT_FALSE(defaults.contains(DictationHistoryStore::unscopedLegacyKey));
    EXPECT_FALSE(group.contains(DictationHistoryStore::groupLegacyKey));

    // Another account later finds nothing left to adopt.
    EXPECT_TRUE(runTask(store.setUser(accountB, false)).items.isEmpty());
}

TEST_F(DictationHistoryStoreTest, AGuestNeverReadsTheLegacyKeys)
{
    putList(defaults, DictationHistoryStore::unscopedLegacyKey, { makeItem(words(2), at(1)) });
    EXPECT_TRUE(runTask(store.setUser(guest, true)).items.isEmpty());
    EXPECT_TRUE(defaults.contains(DictationHistoryStore::unscopedLegacyKey));
    EXPECT_TRUE(storage.writes().isEmpty());
}

TEST_F(DictationHistoryStoreTest, WithoutAGroupSuiteOnlyTheUnscopedKeyIsAdopted)
{
    DictationHistoryStore noSuite { services(false) };
    const DictationItem legacy = makeItem(words(2), at(1));
    putList(defaults, DictationHistoryStore::unscopedLegacyKey, { legacy });
    putList(group, DictationHistoryStore::groupLegacyKey, { makeItem(words(2), at(2)) });
    EXPECT_EQ(runTask(noSuite.setUser(accountA, false)).items, DictationItemList { legacy });
    EXPECT_TRUE(group.contains(DictationHistoryStore::groupLegacyKey));
}

TEST_F(DictationHistoryStoreTest, UndecodableLegacyDataIsLoggedKeptAsideAndRemoved)
{
    struct Case {
        UserDefaults *where;
        QString key;
        const char *source;
    };
    const Case cases[] = {
        { &defaults, DictationHistoryStore::unscopedLegacyKey, "unscoped key" },
        { &group, DictationHistoryStore::groupLegacyKey, "legacy key" },
    };
    for (const Case &c : cases) {
        DictationHistoryStore fresh { services() };
        c.where->set(c.key, QByteArray("{not json"));
        const auto projection = runTask(fresh.setUser(QUuid::createUuid(), false));
        EXPECT_TRUE(projection.items.isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("[DictationHistory] [decodeItems(_:source:)] Failed to decode "
                                                "dictation history (")
            + QString::fromLatin1(c.source) + QStringLiteral(") error=")))
            << c.source;
        EXPECT_FALSE(c.where->contains(c.key));
        EXPECT_EQ(c.where->dataValue(c.key + StoredFile::asideSuffix("{not json")), QByteArray("{not json"));
    }
    EXPECT_EQ(crashes.events().size(), 2);
}

TEST_F(DictationHistoryStoreTest, LegacyKeysStayWhenTheMergedListCannotBeSaved)
{
    const DictationItem legacy = makeItem(words(2), at(1));
    putList(defaults, DictationHistoryStore::unscopedLegacyKey, { legacy });
    storage.setFailWrites(true);
    EXPECT_EQ(runTask(store.setUser(accountA, false)).items, DictationItemList { legacy });
    EXPECT_TRUE(defaults.contains(DictationHistoryStore::unscopedLegacyKey));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to save dictation history")));

    // The next successful load finishes the adoption.
    storage.setFailWrites(false);
    runTask(store.setUser(std::nullopt, false));
    EXPECT_EQ(runTask(store.setUser(accountA, false)).items, DictationItemList { legacy });
    EXPECT_FALSE(defaults.contains(DictationHistoryStore::unscopedLegacyKey));
    EXPECT_EQ(storedList(accountA), DictationItemList { legacy });
}

TEST_F(DictationHistoryStoreTest, FirstLoadOfAUserTurnsProcessingIntoFailed)
{
    const DictationItem done = makeItem(words(2), at(1));
    const DictationItem interrupted = makeItem(QString(), at(2), Status::Processing);
    putList(defaults, DictationHistoryStore::historyKey(accountA), { done, interrupted });

    const auto projection = runTask(store.setUser(accountA, false));
    const DictationItemList expected { done, interrupted.withStatus(Status::Failed) };
    EXPECT_EQ(projection.items, expected);
    EXPECT_EQ(storedList(accountA), expected);

    // Later loads in the same run leave a new pending entry alone.
    const DictationItem pending = makeItem(QString(), at(0), Status::Processing);
    runTask(store.addItem(pending));
    runTask(store.setUser(accountB, false));
    const auto back = runTask(store.setUser(accountA, false));
    EXPECT_EQ(back.items, expected);
    EXPECT_EQ(storedList(accountA).first(), pending);
}

TEST_F(DictationHistoryStoreTest, NoRepairWritesNothing)
{
    putList(defaults, DictationHistoryStore::historyKey(accountA), { makeItem(words(2), at(1)) });
    runTask(store.setUser(accountA, false));
    EXPECT_TRUE(storage.writes().isEmpty());
}

TEST_F(DictationHistoryStoreTest, ReplaceKeepsThePositionAndAnUnknownIdentifierWritesNothing)
{
    runTask(store.setUser(accountA, false));
    const DictationItem older = makeItem(words(1), at(3));
    const DictationItem pending = makeItem(QString(), at(2), Status::Processing);
    const DictationItem newer = makeItem(words(2), at(1));
    runTask(store.addItem(older));
    runTask(store.addItem(pending));
    runTask(store.addItem(newer));
    const qsizetype writes = storage.writes().size();

    runTask(store.replaceItem(QUuid::createUuid(), makeItem(words(9), at(0))));
    EXPECT_EQ(storage.writes().size(), writes);

    DictationItem completed = pending;
    completed.enhancedText = QStringLiteral("Done now.");
    completed.processingStatus = Status::Completed;
    const auto projection = runTask(store.replaceItem(pending.id, completed));
    EXPECT_EQ(projection.items, (DictationItemList { newer, completed, older }));
    EXPECT_EQ(storedList(accountA), (DictationItemList { newer, completed, older }));
}

TEST_F(DictationHistoryStoreTest, RemoveTakesEveryMatchAndAlwaysRewrites)
{
    runTask(store.setUser(accountA, false));
    const DictationItem kept = makeItem(words(1), at(3));
    const DictationItem twice = makeItem(words(2), at(2));
    runTask(store.addItem(kept));
    runTask(store.addItem(twice));
    runTask(store.addItem(twice));
    EXPECT_EQ(runTask(store.removeItem(twice.id)).items, DictationItemList { kept });

    const qsizetype writes = storage.writes().size();
    runTask(store.removeItem(QUuid::createUuid()));
    EXPECT_EQ(storage.writes().size(), writes + 1);
    EXPECT_EQ(storedList(accountA), DictationItemList { kept });
}

TEST_F(DictationHistoryStoreTest, ClearLeavesAnEmptyArrayStored)
{
    runTask(store.setUser(accountA, false));
    runTask(store.addItem(makeItem(words(1), at(1))));
    const auto projection = runTask(store.clearAll());
    EXPECT_TRUE(projection.items.isEmpty());
    const auto stored = storedEntries(DictationHistoryStore::historyKey(accountA));
    EXPECT_EQ(stored.status, DictationHistoryStorage::Read::Status::Present);
    EXPECT_TRUE(stored.entries.isEmpty());
}

TEST_F(DictationHistoryStoreTest, AdoptingAnEmptyGuestTouchesNothing)
{
    putList(defaults, DictationHistoryStore::historyKey(guest), {});
    runTask(store.adoptGuestHistory(guest, accountA));
    EXPECT_TRUE(storage.writes().isEmpty());
    EXPECT_EQ(
        storedEntries(DictationHistoryStore::historyKey(guest)).status, DictationHistoryStorage::Read::Status::Present);
    EXPECT_EQ(storedEntries(DictationHistoryStore::historyKey(accountA)).status,
        DictationHistoryStorage::Read::Status::Absent);
}

TEST_F(DictationHistoryStoreTest, AdoptingMergesKeepsTheAccountsVersionsAndRemovesTheGuestKey)
{
    const DictationItem shared = makeItem(QStringLiteral("account version"), at(4));
    DictationItem sharedGuest = shared;
    sharedGuest.enhancedText = QStringLiteral("guest version");
    const DictationItem guestOnly = makeItem(words(2), at(1));
    const DictationItem accountOnly = makeItem(words(3), at(6));
    putList(defaults, DictationHistoryStore::historyKey(accountA), { shared, accountOnly });
    putList(defaults, DictationHistoryStore::historyKey(guest), { guestOnly, sharedGuest });

    // The guest is the current user: the store's list stays the guest's.
    runTask(store.setUser(guest, true));
    const auto projection = runTask(store.adoptGuestHistory(guest, accountA));
    EXPECT_EQ(projection.items, (DictationItemList { guestOnly, sharedGuest }));
    EXPECT_EQ(storedList(accountA), (DictationItemList { guestOnly, shared, accountOnly }));
    EXPECT_FALSE(defaults.contains(DictationHistoryStore::historyKey(guest)));
    EXPECT_EQ(
        storedEntries(DictationHistoryStore::historyKey(guest)).status, DictationHistoryStorage::Read::Status::Absent);

    EXPECT_EQ(runTask(store.setUser(accountA, false)).items, (DictationItemList { guestOnly, shared, accountOnly }));
}

TEST_F(DictationHistoryStoreTest, AdoptingIntoTheCurrentAccountPublishesTheMerge)
{
    runTask(store.setUser(accountA, false));
    const DictationItem guestItem = makeItem(words(2), at(1));
    putList(defaults, DictationHistoryStore::historyKey(guest), { guestItem });
    EXPECT_EQ(runTask(store.adoptGuestHistory(guest, accountA)).items, DictationItemList { guestItem });
}

TEST_F(DictationHistoryStoreTest, EqualTimestampsKeepTheirOrderThroughAMerge)
{
    const QDateTime same = at(5);
    const DictationItem x = makeItem(QStringLiteral("x"), same);
    const DictationItem y = makeItem(QStringLiteral("y"), same);
    const DictationItem z = makeItem(QStringLiteral("z"), same);
    putList(defaults, DictationHistoryStore::historyKey(accountA), { x });
    putList(defaults, DictationHistoryStore::historyKey(guest), { y, z });
    runTask(store.adoptGuestHistory(guest, accountA));
    EXPECT_EQ(ids(storedList(accountA)), (QList<QUuid> { x.id, y.id, z.id }));
}

TEST_F(DictationHistoryStoreTest, AProjectionNeverShowsAProcessingEntry)
{
    runTask(store.setUser(accountA, false));
    DictationItem pending = makeItem(words(50), at(0), Status::Processing);
    pending.sourceAppBundleId = QStringLiteral("org.gnome.TextEditor");
    pending.duration = 10;
    const auto projection = runTask(store.addItem(pending));
    EXPECT_TRUE(projection.items.isEmpty());
    EXPECT_TRUE(projection.homeSummary.recentItems.isEmpty());
    EXPECT_EQ(projection.homeSummary.totalDictations, 0);
    for (const StatsPeriod period : allStatsPeriods) {
        EXPECT_TRUE(projection.statsSnapshots[period].filteredItems.isEmpty());
        EXPECT_EQ(projection.statsSnapshots[period].totalWords, 0);
        EXPECT_TRUE(projection.statsSnapshots[period].topSources.isEmpty());
    }
    EXPECT_TRUE(projection.currentActivityMetrics.dayWordCounts.isEmpty());
    EXPECT_EQ(storedList(accountA), DictationItemList { pending });
}

TEST_F(DictationHistoryStoreTest, ProjectionSummarisesTheVisibleEntries)
{
    runTask(store.setUser(accountA, false));
    DictationItemList added;
    for (int i = 0; i < 4; ++i)
        added.prepend(makeItem(QString(), at(10 - i), Status::Failed));
    DictationItem spoken = makeItem(words(20), at(1));
    spoken.duration = 10;
    spoken.sourceAppBundleId = QStringLiteral("org.gnome.TextEditor");
    added.prepend(spoken);
    for (auto it = added.crbegin(); it != added.crend(); ++it)
        runTask(store.addItem(*it));
    const auto projection = runTask(store.makeProjection());
    EXPECT_EQ(projection.homeSummary.totalDictations, 5);
    EXPECT_EQ(projection.homeSummary.recentItems, added.first(3));
    EXPECT_EQ(projection.homeSummary.totalWords, 20);
    EXPECT_DOUBLE_EQ(projection.homeSummary.averageWPM, 120);
    EXPECT_EQ(projection.homeSummary.currentStreak, 1);
    ASSERT_EQ(projection.homeSummary.topApps.size(), 1);
    EXPECT_EQ(projection.homeSummary.topApps[0].name, QStringLiteral("Text Editor"));
    EXPECT_EQ(projection.currentActivityMetrics.month, clock.now());
    EXPECT_EQ(projection.currentActivityMetrics.maxWordCount, 20);
    EXPECT_EQ(projection.statsSnapshots.size(), 3);
}

TEST_F(DictationHistoryStoreTest, AReplacedTextChangesTheWordTotals)
{
    runTask(store.setUser(accountA, false));
    DictationItem item = makeItem(words(4), at(1));
    item.sourceAppBundleId = QStringLiteral("org.gnome.TextEditor");
    runTask(store.addItem(makeItem(words(3), at(2))));
    EXPECT_EQ(runTask(store.addItem(item)).homeSummary.totalWords, 7);

    // The same identifier with a longer text, then with another source: each is counted anew.
    item.enhancedText = words(10);
    auto projection = runTask(store.replaceItem(item.id, item));
    EXPECT_EQ(projection.homeSummary.totalWords, 13);
    for (const StatsPeriod period : allStatsPeriods)
        EXPECT_EQ(projection.statsSnapshots[period].totalWords, 13) << rawValue(period).toStdString();
    EXPECT_EQ(projection.currentActivityMetrics.maxWordCount, 13);
    ASSERT_EQ(projection.homeSummary.topApps.size(), 1);
    EXPECT_EQ(projection.homeSummary.topApps[0].wordCount, 10);

    item.sourceAppBundleId = QStringLiteral("org.example.Other");
    projection = runTask(store.replaceItem(item.id, item));
    EXPECT_EQ(projection.homeSummary.totalWords, 13);
    EXPECT_TRUE(projection.homeSummary.topApps.isEmpty());

    projection = runTask(store.removeItem(item.id));
    EXPECT_EQ(projection.homeSummary.totalWords, 3);
}

TEST_F(DictationHistoryStoreTest, WorkRunsOnTheStoresOwnThread)
{
    struct ThreadNoting final : AppDisplayNameProvider {
        mutable QMutex mutex;
        mutable QString threadName;
        std::optional<QString> appDisplayName(const QString &) const override
        {
            QMutexLocker lock(&mutex);
            threadName = QThread::currentThread()->objectName();
            return QStringLiteral("App");
        }
    } noting;
    DictationHistoryStore observed { { defaults, &group, storage, clock, noting } };
    DictationItem item = makeItem(words(1), at(1));
    item.sourceAppBundleId = QStringLiteral("a.b");
    runTask(observed.addItem(item));
    QMutexLocker lock(&noting.mutex);
    EXPECT_EQ(noting.threadName, QStringLiteral("lirwen.DictationHistoryStore"));
}

// Changes reuse the list of the change before once the caller no longer holds it; held or
// not, each projection is the list the changes make, in memory and as stored.
TEST_F(DictationHistoryStoreTest, EveryChangeGivesTheListItMakesWhetherTheCallerKeepsTheLastOneOrNot)
{
    runTask(store.setUser(accountA, false));
    DictationItemList expected;
    std::optional<DictationHistoryProjection> held;
    auto check = [&](DictationHistoryProjection projection, bool keep, int step) {
        EXPECT_EQ(projection.items, expected) << "step " << step;
        held.reset();
        if (keep)
            held = std::move(projection);
    };
    for (int step = 0; step < 24; ++step) {
        const bool keep = step % 3 != 1;
        if (step % 5 == 3 && expected.size() > 1) {
            DictationItem replaced = expected.at(1);
            replaced.enhancedText = QStringLiteral("replaced at %1").arg(step);
            expected.replace(1, replaced);
            check(runTask(store.replaceItem(replaced.id, replaced)), keep, step);
        } else if (step % 7 == 6) {
            const QUuid id = expected.takeLast().id;
            check(runTask(store.removeItem(id)), keep, step);
        } else if (step == 15) {
            expected.clear();
            check(runTask(store.clearAll()), keep, step);
        } else {
            const DictationItem item = makeItem(words(step + 1), at(100 - step));
            expected.prepend(item);
            check(runTask(store.addItem(item)), keep, step);
        }
    }
    EXPECT_EQ(storedList(accountA), expected);
    EXPECT_EQ(runTask(store.setUser(accountA, false)).items, expected);
}

// Adds and finished dictations are summed up from the last projection's figures; each step's
// projection must equal the one worked out afresh from everything stored.
TEST_F(DictationHistoryStoreTest, ProjectionsAfterEachChangeEqualOnesWorkedOutAfresh)
{
    test::ScopedTimeZone zone("Europe/Berlin");
    clock.setWallTime(QDateTime(QDate(2026, 3, 29), QTime(20, 0), Qt::UTC)); // a Sunday, the clocks moved
    const test::FakeAppDisplayNames names { { QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor") },
        { QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox") },
        { QStringLiteral("org.example.Notes"), QStringLiteral("Notes") } };
    DictationHistoryStore store({ defaults, &group, storage, clock, names });
    auto entry = [this](int wordCount, qint64 secondsAgo, const char *bundle, Status status = Status::Completed) {
        DictationItem item = makeItem(words(wordCount), clock.now().addSecs(-secondsAgo), status);
        item.sourceAppBundleId = QString::fromLatin1(bundle);
        if (item.sourceAppBundleId == QStringLiteral("org.mozilla.firefox"))
            item.sourceURL = QStringLiteral("https://github.com/");
        item.duration = wordCount / 2.0;
        return item;
    };
    // Oldest last: one a minute inside the seven days, one inside the thirty, one older.
    DictationItemList model { entry(10, 60, "org.gnome.TextEditor"), entry(5, 3600, "org.example.Notes"),
        entry(30, (6 * 24 + 23) * 3600 - 60, "org.gnome.TextEditor"), entry(12, 29 * 86400, "org.mozilla.firefox"),
        entry(8, 40 * 86400, "org.example.Notes") };
    storage.write(
        DictationHistoryStore::historyKey(accountA),
        [&] {
            QList<DictationHistoryStorage::Entry> entries;
            for (const DictationItem &item : model)
                entries.append({ item.id, DictationHistoryStore::encodeItem(item) });
            return entries;
        }(),
        nullptr);
    runTask(store.setUser(accountA, false));

    DictationItem pending;
    auto add = [&](DictationItem item) {
        model.prepend(item);
        return runTask(store.addItem(item));
    };
    auto replace = [&](const DictationItem &item) {
        const auto it
            = std::find_if(model.begin(), model.end(), [&](const DictationItem &e) { return e.id == item.id; });
        model.replace(it - model.begin(), item);
        return runTask(store.replaceItem(item.id, item));
    };
    auto finished = [&](int wordCount, const char *bundle) {
        DictationItem done = entry(wordCount, 0, bundle);
        done.id = pending.id;
        return replace(done);
    };
    using Step = std::function<DictationHistoryProjection()>;
    const std::pair<const char *, Step> steps[] = {
        { "added", [&] { return add(entry(7, 0, "org.gnome.TextEditor")); } },
        { "added processing", [&] { return add(pending = entry(0, 0, "", Status::Processing)); } },
        { "processing finished", [&] { return finished(9, "org.example.Notes"); } },
        { "processing again", [&] { return add(pending = entry(0, 0, "", Status::Processing)); } },
        { "still processing",
            [&] {
                DictationItem still = pending;
                still.enhancedText = words(3);
                return replace(still);
            } },
        { "a second one processing", [&] { return add(entry(0, 0, "", Status::Processing)); } },
        { "the first finished behind it", [&] { return finished(4, "org.mozilla.firefox"); } },
        { "the seven days moved past an entry",
            [&] {
                clock.advance(std::chrono::minutes(2));
                return add(entry(0, 0, "", Status::Processing));
            } },
        { "added on a website", [&] { return add(entry(11, 0, "org.mozilla.firefox")); } },
        // Notes had fewer words than Text Editor; now as many, and its first entry comes first.
        { "a tie broken by the first entry",
            [&] {
                const auto before = runTask(store.makeProjection());
                const auto &rows = before.statsSnapshots[StatsPeriod::AllTime].topSources;
                const auto total = [&](const char *id) {
                    for (const TopSourceRow &row : rows)
                        if (row.id == QString::fromLatin1(id))
                            return row.wordCount;
                    return qint64(0);
                };
                return add(entry(
                    int(total("app:org.gnome.TextEditor") - total("app:org.example.Notes")), 0, "org.example.Notes"));
            } },
        { "added with an old moment", [&] { return add(entry(6, 8 * 86400, "org.gnome.TextEditor")); } },
        { "past midnight into a new week",
            [&] {
                clock.advance(std::chrono::hours(3));
                return add(entry(2, 0, "org.gnome.TextEditor"));
            } },
        { "a text in the middle replaced",
            [&] {
                DictationItem changed = model[4];
                changed.enhancedText = words(40);
                return replace(changed);
            } },
        { "added after a replace", [&] { return add(entry(3, 0, "org.example.Notes")); } },
        { "one removed",
            [&] {
                const QUuid id = model[2].id;
                model.removeIf([&](const DictationItem &e) { return e.id == id; });
                return runTask(store.removeItem(id));
            } },
        { "added after a remove", [&] { return add(entry(5, 0, "org.gnome.TextEditor")); } },
        { "the clock set back a day",
            [&] {
                clock.setWallTime(clock.now().addDays(-1));
                return add(entry(1, 0, "org.example.Notes"));
            } },
        { "a day later",
            [&] {
                clock.advance(std::chrono::hours(24));
                return add(entry(6, 0, "org.gnome.TextEditor"));
            } },
        { "cleared",
            [&] {
                model.clear();
                return runTask(store.clearAll());
            } },
        { "added to an empty history", [&] { return add(entry(4, 0, "org.gnome.TextEditor")); } },
    };
    for (const auto &[name, step] : steps) {
        const DictationHistoryProjection projection = step();
        EXPECT_EQ(projection, DictationHistoryProjection::make(model, clock.now(), &names)) << name;
    }
}

// A long history is decoded in parts on several threads; each repeated text is one buffer
// across all of them, and every entry keeps its own value.
TEST_F(DictationHistoryStoreTest, RepeatedTextsOfALongHistoryShareOneBuffer)
{
    const QString bundles[] = { QStringLiteral("org.gnome.TextEditor"), QStringLiteral("org.mozilla.firefox"),
        QStringLiteral("org.example.Notes") };
    DictationItemList written;
    QList<DictationHistoryStorage::Entry> entries;
    for (int n = 0; n < 5000; ++n) {
        DictationItem item = makeItem(words(3), at(n));
        item.sourceAppBundleId = bundles[n % 3];
        if (n % 7 == 0)
            item.sourceURL = QStringLiteral("https://example.org/%1").arg(n % 2);
        item.connectedSeamText = n % 5 == 0 ? QStringLiteral("\n") : QStringLiteral(" ");
        written.append(item);
        entries.append({ item.id, DictationHistoryStore::encodeItem(item) });
    }
    storage.write(DictationHistoryStore::historyKey(accountA), entries, nullptr);
    const auto projection = runTask(store.setUser(accountA, false));
    ASSERT_EQ(projection.items, written);
    QHash<QString, const QChar *> buffers;
    for (const DictationItem &item : projection.items) {
        for (const std::optional<QString> &text : { item.sourceAppBundleId, item.sourceURL, item.connectedSeamText }) {
            if (!text)
                continue;
            EXPECT_EQ(buffers.value(*text, text->constData()), text->constData()) << text->toStdString();
            buffers.insert(*text, text->constData());
        }
    }
    EXPECT_EQ(buffers.size(), 3 + 2 + 2);
}

namespace {

// Whether every entry of `part` is the very entry of `whole` with its identifier.
testing::AssertionResult sharesEntries(const DictationItemList &part, const DictationItemList &whole)
{
    QHash<QUuid, qsizetype> positions;
    for (qsizetype j = 0; j < whole.size(); ++j)
        positions.insert(whole[j].id, j);
    for (qsizetype i = 0; i < part.size(); ++i) {
        const qsizetype j = positions.value(part[i].id, -1);
        if (j < 0 || !part.sharesEntry(i, whole, j))
            return testing::AssertionFailure() << "entry " << i << " is a copy of its own";
    }
    return testing::AssertionSuccess();
}

} // namespace

TEST_F(DictationHistoryStoreTest, EachEntryIsInMemoryOnceWhateverListsShowIt)
{
    // Old entries fall outside the 7- and 30-day periods; a processing one keeps the visible
    // list apart from the stored one.
    QList<DictationHistoryStorage::Entry> entries;
    for (int n = 0; n < 60; ++n) {
        const DictationItem item = makeItem(words(3), at(n * 60 * 24));
        entries.append({ item.id, DictationHistoryStore::encodeItem(item) });
    }
    storage.write(DictationHistoryStore::historyKey(accountA), entries, nullptr);
    DictationHistoryProjection last = runTask(store.setUser(accountA, false));
    ASSERT_EQ(last.items.size(), 60);
    auto check = [](const DictationHistoryProjection &projection, const char *step) {
        for (const StatsPeriod period : allStatsPeriods)
            EXPECT_TRUE(sharesEntries(projection.statsSnapshots[period].filteredItems, projection.items))
                << step << ", period " << int(period);
        EXPECT_TRUE(sharesEntries(projection.homeSummary.recentItems, projection.items)) << step;
    };
    check(last, "loaded");
    DictationItem replaced = last.items[3];
    replaced.enhancedText = words(9);
    const struct {
        const char *name;
        std::function<QCoro::Task<DictationHistoryProjection>()> change;
    } steps[] = {
        { "processing added", [&] { return store.addItem(makeItem({}, at(0), Status::Processing)); } },
        { "added", [&] { return store.addItem(makeItem(words(4), at(0))); } },
        { "added again", [&] { return store.addItem(makeItem(words(5), at(0))); } },
        { "replaced", [&] { return store.replaceItem(replaced.id, replaced); } },
        { "removed", [&] { return store.removeItem(last.items[10].id); } },
    };
    for (const auto &step : steps) {
        const DictationHistoryProjection next = runTask(step.change());
        check(next, step.name);
        // What the change left as it was is the entry the last list held.
        const DictationItemList kept = next.items.filtered([&](const DictationItem &item) {
            return item.id != replaced.id
                && std::any_of(last.items.begin(), last.items.end(), [&](const auto &e) { return e.id == item.id; });
        });
        EXPECT_GE(kept.size(), 57) << step.name;
        EXPECT_TRUE(sharesEntries(kept, last.items)) << step.name;
        last = next;
    }
}
