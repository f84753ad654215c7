// A history database written by the earlier version (a JSON object in each row) is read by
// this one, converted to records once, with every field as it was, and with nothing lost when
// the conversion cannot be made.
#include "StoreFixture.h"
#include "history/CompactDictationRecord.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <sqlite3.h>

using namespace lirwen;
using test::makeItem;
using test::runTask;

namespace {

// One connection to a database file, for what the program's own code does not do.
class Connection {
public:
    explicit Connection(const QString &path) { sqlite3_open(QFile::encodeName(path).constData(), &m_handle); }
    ~Connection() { sqlite3_close(m_handle); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void execute(const char *sql)
    {
        char *error = nullptr;
        ASSERT_EQ(sqlite3_exec(m_handle, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    }
    int version()
    {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(m_handle, "PRAGMA user_version", -1, &statement, nullptr);
        const int version = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return version;
    }
    QList<QByteArray> rows()
    {
        QList<QByteArray> rows;
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(m_handle, "SELECT json FROM entries ORDER BY position", -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            rows << QByteArray(
                static_cast<const char *>(sqlite3_column_blob(statement, 0)), sqlite3_column_bytes(statement, 0));
        }
        sqlite3_finalize(statement);
        return rows;
    }
    void insert(qint64 position, const QUuid &id, const QByteArray &json)
    {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(
            m_handle, "INSERT INTO entries (position, item_id, json) VALUES (?1, ?2, ?3)", -1, &statement, nullptr);
        const QByteArray idText = id.toByteArray(QUuid::WithoutBraces);
        sqlite3_bind_int64(statement, 1, position);
        sqlite3_bind_blob(statement, 2, idText.constData(), int(idText.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(statement, 3, json.constData(), int(json.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_finalize(statement);
    }

private:
    sqlite3 *m_handle = nullptr;
};

// Makes writes fail, as on a full disk: a change of any row but the first.
void refuseWrites(Connection &database)
{
    for (const char *change : { "INSERT", "UPDATE", "DELETE" }) {
        const QString row
            = QLatin1String(change) == QLatin1String("INSERT") ? QStringLiteral("NEW") : QStringLiteral("OLD");
        database.execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON entries WHEN %2.position > 0 BEGIN "
                                        "SELECT RAISE(ABORT, 'database or disk is full'); END")
                             .arg(QLatin1String(change), row)
                             .toUtf8()
                             .constData());
    }
}

void allowWrites(Connection &database)
{
    for (const char *sql : { "DROP TRIGGER refuse_INSERT", "DROP TRIGGER refuse_UPDATE", "DROP TRIGGER refuse_DELETE" })
        database.execute(sql);
}

class HistoryMigrationTest : public test::StoreFixture {
protected:
    const QString key = DictationHistoryStore::historyKey(accountA);
    QString path() { return storage.inner().databasePath(key); }

    // The database as the earlier version wrote it: the same table and index, the JSON object
    // of each dictation in its row, version 1.
    void writeEarlierDatabase(const QList<QByteArray> &rows)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath()));
        Connection database(path());
        database.execute("PRAGMA journal_mode = WAL");
        database.execute("CREATE TABLE entries (position INTEGER PRIMARY KEY, item_id BLOB NOT NULL, json BLOB NOT "
                         "NULL)");
        database.execute("CREATE INDEX entries_by_item ON entries (item_id, position)");
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QUuid id
                = QUuid::fromString(QJsonDocument::fromJson(rows[i]).object().value(QStringLiteral("id")).toString());
            database.insert(qint64(i), id, rows[i]);
        }
        database.execute("PRAGMA user_version = 1");
    }

    // Dictations of every kind the earlier version wrote, newest first.
    QList<QByteArray> earlierRows()
    {
        DictationItem everyField = test::itemWithEveryField();
        everyField.timestamp = at(1);
        DictationItem beyondLatin1 = makeItem(QStringLiteral("P\u00e4iv\u00e4\u00e4 \u65e5\u672c \U0001F600"), at(2));
        beyondLatin1.originalText = QStringLiteral("p\u00e4iv\u00e4\u00e4");
        beyondLatin1.connectedSeamText = QStringLiteral(" ");
        beyondLatin1.audioFileURL = QUrl(QStringLiteral("file:///recording_1700000000.125.opus"));
        beyondLatin1.duration = 3.5;
        DictationItem failed = makeItem(QString(), at(3), DictationProcessingStatus::Failed);
        failed.sourceAppBundleId = QStringLiteral("org.gnome.TextEditor");
        return { DictationHistoryStore::encodeItem(everyField), DictationHistoryStore::encodeItem(beyondLatin1),
            DictationHistoryStore::encodeItem(failed),
            // The one text of the earliest records, written by hand as they were.
            R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"kept words","timestamp":700000000})" };
    }

    // What the earlier version read from those rows.
    DictationItemList asEarlierRead(const QList<QByteArray> &rows)
    {
        const auto read = DictationHistoryStore::decodeEntries(rows, clock.now());
        EXPECT_TRUE(read.complete) << read.error.toStdString();
        EXPECT_EQ(read.earlierForms, rows.size());
        return read.items;
    }

    QStringList copiesAside()
    {
        const QFileInfo info(path());
        return info.dir().entryList({ info.fileName() + QStringLiteral(".unreadable-*") }, QDir::Files);
    }
};

} // namespace

TEST_F(HistoryMigrationTest, AnEarlierDatabaseIsConvertedOnceWithEveryField)
{
    const QList<QByteArray> rows = earlierRows();
    writeEarlierDatabase(rows);
    const DictationItemList expected = asEarlierRead(rows);

    {
        DictationHistoryStore store(services());
        EXPECT_EQ(runTask(store.setUser(accountA, false)).items, expected);
    }
    // Converted as it was opened, not written again by the store.
    EXPECT_TRUE(storage.writes().isEmpty());
    Connection database(path());
    EXPECT_EQ(database.version(), 2);
    const QList<QByteArray> converted = database.rows();
    ASSERT_EQ(converted.size(), rows.size());
    for (const QByteArray &row : converted)
        EXPECT_TRUE(CompactDictationRecord::isCompact(row));
    const auto read = DictationHistoryStore::decodeEntries(converted, clock.now());
    EXPECT_EQ(read.items, expected);
    EXPECT_EQ(read.earlierForms, 0);

    // A later run reads the same, and a change touches only its own row.
    DictationHistoryStore again(services());
    EXPECT_EQ(runTask(again.setUser(accountA, false)).items, expected);
    const DictationItem added = makeItem(QStringLiteral("new"), at(0));
    runTask(again.addItem(added));
    EXPECT_EQ(storedList(accountA), DictationItemList { added } + expected);
    EXPECT_EQ(database.rows().mid(1), converted);
    EXPECT_TRUE(copiesAside().isEmpty());
    EXPECT_TRUE(crashes.events().isEmpty());
}

// The conversion and the store's rewrite fail alike (a full disk): the rows stay as the
// earlier version wrote them, and the conversion happens once writes succeed again.
TEST_F(HistoryMigrationTest, AConversionThatFailsLosesNothing)
{
    const QList<QByteArray> rows = earlierRows();
    writeEarlierDatabase(rows);
    const DictationItemList expected = asEarlierRead(rows);
    Connection database(path());
    refuseWrites(database);
    {
        DictationHistoryStore store(services());
        EXPECT_EQ(runTask(store.setUser(accountA, false)).items, expected);
    }
    EXPECT_EQ(database.version(), 1);
    EXPECT_EQ(database.rows(), rows);

    allowWrites(database);
    DictationHistoryStore store(services());
    EXPECT_EQ(runTask(store.setUser(accountA, false)).items, expected);
    EXPECT_EQ(database.version(), 2);
    const QList<QByteArray> converted = database.rows();
    ASSERT_EQ(converted.size(), rows.size());
    for (const QByteArray &row : converted)
        EXPECT_TRUE(CompactDictationRecord::isCompact(row));
    EXPECT_EQ(storedList(accountA), expected);
    EXPECT_TRUE(copiesAside().isEmpty());
}

// A row that does not read stops the conversion: the copy kept aside holds exactly the rows
// the earlier version wrote, and the rest is stored as records.
TEST_F(HistoryMigrationTest, ARowThatDoesNotReadIsKeptAsideAsItWasWritten)
{
    QList<QByteArray> rows = earlierRows();
    rows.insert(1, R"({"id":"1F8FAD5B-D9CB-469F-A165-70867728950E","timestamp":"yesterday"})");
    writeEarlierDatabase(rows);
    const DictationItemList expected = DictationHistoryStore::decodeEntries(rows, clock.now()).items;
    ASSERT_EQ(expected.size(), rows.size() - 1);

    DictationHistoryStore store(services());
    EXPECT_EQ(runTask(store.setUser(accountA, false)).items, expected);
    const QStringList aside = copiesAside();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readFile(QFileInfo(path()).dir().filePath(aside[0])), '[' + rows.join(',') + ']');
    Connection database(path());
    EXPECT_EQ(database.version(), 2);
    for (const QByteArray &row : database.rows())
        EXPECT_TRUE(CompactDictationRecord::isCompact(row));
    EXPECT_EQ(storedList(accountA), expected);
}

// A record that no longer reads (a damaged disk) goes into the copy aside as its bytes,
// beside the others as JSON objects.
TEST_F(HistoryMigrationTest, ARecordThatDoesNotReadIsKeptAsideAsItsBytes)
{
    const DictationItem kept = makeItem(QStringLiteral("kept"), at(1));
    const QByteArray damaged = CompactDictationRecord::encode(makeItem(QStringLiteral("lost"), at(2))).chopped(2);
    storage.write(
        key, { { kept.id, CompactDictationRecord::encode(kept) }, { QUuid::createUuid(), damaged } }, nullptr);

    DictationHistoryStore store(services());
    EXPECT_EQ(runTask(store.setUser(accountA, false)).items, DictationItemList { kept });
    const QStringList aside = copiesAside();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readFile(QFileInfo(path()).dir().filePath(aside[0])),
        '[' + DictationHistoryStore::encodeItem(kept) + ",\"" + damaged.toBase64() + "\"]");
}
