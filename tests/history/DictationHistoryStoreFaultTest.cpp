#include "StoreFixture.h"
#include "platform/StoredFile.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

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

    // Nor when the copy aside fails.
    const QString keyB = DictationHistoryStore::historyKey(accountB);
    const QByteArray original = listWithOneMalformedEntry();
    defaults.set(keyB, original);
    storage.setFailWrites(true);
    runTask(store.setUser(accountB, false));
    storage.setFailWrites(false);
    runTask(store.addItem(makeItem(words(1), at(0))));
    EXPECT_EQ(storedEntries(keyB).entries.size(), 3);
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
