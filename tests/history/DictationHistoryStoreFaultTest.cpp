#include "StoreFixture.h"
#include "platform/StoredFile.h"
#include "support/FullDiskFolder.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

using namespace lirwen;
using test::makeItem;
using test::runTask;
using test::words;

namespace {

class DictationHistoryStoreFaultTest : public test::StoreFixture {
protected:
    DictationHistoryStore store { services() };

    // Two good entries around one whose status no version knows.
    QByteArray listWithOneMalformedEntry()
    {
        QJsonArray array;
        array.append(good1.toJson());
        QJsonObject bad = makeItem(words(1), at(2)).toJson();
        bad.insert(QStringLiteral("processingStatus"), QStringLiteral("archived"));
        array.append(bad);
        array.append(good2.toJson());
        return QJsonDocument(array).toJson(QJsonDocument::Compact);
    }

    // The copies the database storage kept aside for a key.
    QStringList copiesAside(const QString &key)
    {
        const QFileInfo database(storage.inner().databasePath(key));
        return database.dir().entryList({ database.fileName() + QStringLiteral(".unreadable-*") }, QDir::Files);
    }

    const DictationItem good1 = makeItem(words(2), at(1));
    const DictationItem good2 = makeItem(words(3), at(3));
};

} // namespace

TEST_F(DictationHistoryStoreFaultTest, OneMalformedEntryCostsThatEntryAndIsKeptAside)
{
    const QString key = DictationHistoryStore::historyKey(accountA);
    const QByteArray original = listWithOneMalformedEntry();
    defaults.set(key, original);

    const auto projection = runTask(store.setUser(accountA, false));
    EXPECT_EQ(projection.items, (DictationItemList { good1, good2 }));
    const QStringList aside = copiesAside(key);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(test::readFile(storage.inner().folder() + QLatin1Char('/') + aside[0])),
        QJsonDocument::fromJson(original));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to decode dictation history (user key) error=1 of 3 entries")));
    ASSERT_EQ(crashes.events().size(), 1);
    EXPECT_EQ(crashes.events()[0].error.domain, QStringLiteral("lirwen.DictationHistory"));

    // The readable entries are stored on their own; a later load keeps no second copy.
    EXPECT_EQ(storedList(accountA), (DictationItemList { good1, good2 }));
    runTask(store.setUser(accountB, false));
    runTask(store.setUser(accountA, false));
    EXPECT_EQ(copiesAside(key).size(), 1);
}

TEST_F(DictationHistoryStoreFaultTest, DataThatIsNotAListIsKeptAsideWhole)
{
    const struct {
        const char *name;
        QByteArray data;
    } cases[] = { { "truncated", QByteArray("[{\"id\":") }, { "an object", QByteArray("{\"a\":1}") } };
    for (const auto &c : cases) {
        // A user of its own for each case: a key's earlier form is adopted once.
        const QUuid user = QUuid::createUuid();
        const QString key = DictationHistoryStore::historyKey(user);
        DictationHistoryStore fresh { services() };
        defaults.set(key, c.data);
        EXPECT_TRUE(runTask(fresh.setUser(user, false)).items.isEmpty()) << c.name;
        EXPECT_EQ(defaults.dataValue(key + StoredFile::asideSuffix(c.data)), c.data) << c.name;
        EXPECT_FALSE(defaults.contains(key)) << c.name;
        // The history goes on in a new database.
        const DictationItem added = makeItem(words(1), at(0));
        runTask(fresh.addItem(added));
        EXPECT_EQ(storedList(user), DictationItemList { added }) << c.name;
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to decode dictation history (user key) error=The data is not")));
}

TEST_F(DictationHistoryStoreFaultTest, AKeyThatCannotBeReadOrKeptAsideIsNeverOverwritten)
{
    const QString key = DictationHistoryStore::historyKey(accountA);
    // Not a data value: nothing can be decoded, nor copied as bytes.
    defaults.set(key, QStringLiteral("something else"));
    runTask(store.setUser(accountA, false));
    const DictationItem added = makeItem(words(2), at(0));
    EXPECT_EQ(runTask(store.addItem(added)).items, DictationItemList { added });
    EXPECT_EQ(defaults.stringValue(key), QStringLiteral("something else"));
    EXPECT_TRUE(log.contains(QStringLiteral("Not saving dictation history over stored data that could not be read")));
}

// A list with an unreadable entry is written over only once a copy of it is kept: while the copy
// fails (a full disk) nothing is saved; the first save after it can be made keeps the copy and
// stores every entry, the one added meanwhile too.
TEST_F(DictationHistoryStoreFaultTest, AListWhoseCopyFailedIsWrittenOnceTheCopyIsKept)
{
    const QString key = DictationHistoryStore::historyKey(accountA);
    defaults.set(key, listWithOneMalformedEntry());
    storage.setFailWrites(true);
    runTask(store.setUser(accountA, false));
    const DictationItem whileFailing = makeItem(words(1), at(0));
    runTask(store.addItem(whileFailing));
    EXPECT_EQ(storedEntries(key).entries.size(), 3) << "the stored list as it was";
    EXPECT_TRUE(copiesAside(key).isEmpty());

    storage.setFailWrites(false);
    const DictationItem afterwards = makeItem(words(4), at(0));
    const auto projection = runTask(store.addItem(afterwards));
    EXPECT_EQ(copiesAside(key).size(), 1);
    const QList<QUuid> expected { afterwards.id, whileFailing.id, good1.id, good2.id };
    EXPECT_EQ(test::ids(storedList(accountA)), expected);
    EXPECT_EQ(test::ids(projection.items), expected);
}

TEST_F(DictationHistoryStoreFaultTest, AGuestMergeStopsWhenTheAccountsHistoryCannotBeRead)
{
    const QString accountKey = DictationHistoryStore::historyKey(accountA);
    const QString guestKey = DictationHistoryStore::historyKey(guest);
    const QByteArray accountData = listWithOneMalformedEntry();
    defaults.set(accountKey, accountData);
    putList(defaults, guestKey, { makeItem(words(4), at(0)) });

    runTask(store.adoptGuestHistory(guest, accountA));
    EXPECT_EQ(storedEntries(accountKey).entries.size(), 3);
    EXPECT_EQ(storedEntries(guestKey).entries.size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("[DictationHistory] [adoptGuestHistory(from:to:)] Failed to move guest "
                                            "dictation history error=")));
}

TEST_F(DictationHistoryStoreFaultTest, AGuestMergeThatCannotBeWrittenKeepsTheGuestKey)
{
    const QString guestKey = DictationHistoryStore::historyKey(guest);
    putList(defaults, guestKey, { makeItem(words(4), at(0)) });
    storage.setFailWrites(true);
    runTask(store.adoptGuestHistory(guest, accountA));
    EXPECT_EQ(storedEntries(guestKey).entries.size(), 1);
    EXPECT_EQ(storedEntries(DictationHistoryStore::historyKey(accountA)).status,
        DictationHistoryStorage::Read::Status::Absent);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to move guest dictation history error=No space left on device")));
}

TEST_F(DictationHistoryStoreFaultTest, AnEncodingFailureKeepsTheStoredValueAndTheChangeInMemory)
{
    runTask(store.setUser(accountA, false));
    runTask(store.addItem(good1));
    const QList<QByteArray> before = storedEntries(DictationHistoryStore::historyKey(accountA)).entries;
    DictationItem broken = makeItem(words(1), at(0));
    broken.duration = std::numeric_limits<double>::quiet_NaN();
    const auto projection = runTask(store.addItem(broken));
    EXPECT_EQ(projection.items.size(), 2);
    EXPECT_EQ(storedEntries(DictationHistoryStore::historyKey(accountA)).entries, before);
    EXPECT_TRUE(
        log.contains(QStringLiteral("[DictationHistory] [saveHistory(_:)] Failed to encode dictation history")));

    // Once the bad entry is gone the next save writes the rest.
    runTask(store.removeItem(broken.id));
    EXPECT_EQ(storedList(accountA), DictationItemList { good1 });
}

namespace {

// One user's history in a database on a disk that fills up, each run a storage and a store of
// its own, as each start of the program makes them.
class DictationHistoryStoreFullDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_disk.isValid())
            GTEST_SKIP() << m_disk.whyNot().toStdString();
    }

    struct Run {
        explicit Run(DictationHistoryStoreFullDiskTest &test)
            : storage(test.m_disk.path())
            , store({ test.defaults, nullptr, storage, test.clock, test.names })
        {
        }
        DictationHistoryDatabaseStorage storage;
        DictationHistoryStore store;
    };

    // What the database holds, read through a connection of its own; nothing when it cannot.
    QList<QUuid> storedIDs()
    {
        DictationHistoryDatabaseStorage reader(m_disk.path());
        const auto read = reader.read(DictationHistoryStore::historyKey(user));
        return test::ids(DictationHistoryStore::decodeEntries(read.entries, clock.now()).items);
    }
    // A run before this one stored one dictation and ended.
    DictationItem storedInAnEarlierRun()
    {
        const DictationItem earlier = item(30);
        Run first(*this);
        runTask(first.store.setUser(user, false));
        runTask(first.store.addItem(earlier));
        return earlier;
    }
    DictationItem item(int minutesAgo)
    {
        return makeItem(words(minutesAgo + 1), clock.now().addSecs(-60 * minutesAgo));
    }

    test::FullDiskFolder m_disk;
    test::RecordingSystemLog log;
    test::RecordingCrashReporter crashes;
    UserDefaults defaults;
    test::ManualClock clock;
    test::FakeAppDisplayNames names {};
    const QUuid user = QUuid::fromString(QStringLiteral("6A2F41A3-C54C-4E4A-8A0E-1D2B3C4D5E6F"));
};

} // namespace

// A start on a full disk cannot read the history; once space is back, the next dictation saves
// every entry: those stored, the one made while the disk was full, and itself.
TEST_F(DictationHistoryStoreFullDiskTest, AfterAReadFailureTheNextSaveStoresEveryDictation)
{
    const DictationItem earlier = storedInAnEarlierRun();
    m_disk.fill();
    Run second(*this);
    runTask(second.store.setUser(user, false));
    ASSERT_TRUE(log.contains(QStringLiteral("Failed to decode dictation history (user key)")))
        << "the start on a full disk reads nothing";
    const DictationItem whileFull = item(10);
    runTask(second.store.addItem(whileFull));

    m_disk.makeRoom();
    const DictationItem afterwards = item(0);
    const auto projection = runTask(second.store.addItem(afterwards));
    EXPECT_EQ(storedIDs(), (QList<QUuid> { afterwards.id, whileFull.id, earlier.id }));
    EXPECT_EQ(test::ids(projection.items), (QList<QUuid> { afterwards.id, whileFull.id, earlier.id }));
}

// A disk that fills while the program runs: the change stays in memory, is logged once, and the
// next save once space is back writes the whole list.
TEST_F(DictationHistoryStoreFullDiskTest, AfterAWriteFailureTheNextSaveStoresEveryDictation)
{
    Run run(*this);
    runTask(run.store.setUser(user, false));
    const DictationItem earlier = item(30);
    runTask(run.store.addItem(earlier));
    m_disk.fill();
    const DictationItem whileFull = item(20);
    const DictationItem alsoWhileFull = item(10);
    runTask(run.store.addItem(whileFull));
    runTask(run.store.addItem(alsoWhileFull));
    const auto lines = log.lines();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
            [](const auto &line) { return line.text.contains(QStringLiteral("Failed to save dictation history")); }),
        1)
        << "logged once, not per attempt";

    m_disk.makeRoom();
    const DictationItem afterwards = item(0);
    runTask(run.store.addItem(afterwards));
    EXPECT_EQ(storedIDs(), (QList<QUuid> { afterwards.id, alsoWhileFull.id, whileFull.id, earlier.id }));
}

// Once space is back, what a failed save left unsaved is written without a further change.
TEST_F(DictationHistoryStoreFullDiskTest, AFailedSaveIsMadeAgainWithoutAFurtherChange)
{
    Run run(*this);
    runTask(run.store.setUser(user, false));
    const DictationItem earlier = item(30);
    runTask(run.store.addItem(earlier));
    m_disk.fill();
    const DictationItem whileFull = item(10);
    runTask(run.store.addItem(whileFull));
    m_disk.makeRoom();
    const QList<QUuid> expected { whileFull.id, earlier.id };
    EXPECT_TRUE(test::waitUntil([&] { return storedIDs() == expected; }, 30'000)) << "the retry timer saves it";
    EXPECT_TRUE(log.contains(QStringLiteral("Saved dictation history again")));
}

// The program quits once space is back, before any further dictation: the store's last act
// reads the history it could not read at the start and saves every entry.
TEST_F(DictationHistoryStoreFullDiskTest, WhatIsUnsavedIsSavedAsTheStoreGoes)
{
    const DictationItem earlier = storedInAnEarlierRun();
    m_disk.fill();
    const DictationItem whileFull = item(10);
    {
        Run second(*this);
        runTask(second.store.setUser(user, false));
        runTask(second.store.addItem(whileFull));
        m_disk.makeRoom();
    }
    EXPECT_EQ(storedIDs(), (QList<QUuid> { whileFull.id, earlier.id }));
}
