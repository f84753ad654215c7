#include "history/DictationHistoryDatabaseStorage.h"

#include "StoreFixture.h"
#include "history/CompactDictationRecord.h"
#include "history/DictationHistoryFileStorage.h"
#include "history/DictationHistoryListStorage.h"
#include "platform/StoredFile.h"
#include "support/FakeAppDisplayNames.h"
#include "support/TestChild.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <utility>

using namespace lirwen;
using test::makeItem;
using test::runTask;
using test::words;
using Status = DictationHistoryStorage::Read::Status;

namespace {

const QString key = QStringLiteral("dictation.history.test");
const char *const writerFolderVariable = "PELKO_HISTORY_DATABASE_WRITER_FOLDER";
constexpr int writerListLength = 2000;

DictationHistoryStorage::Entry entry(const char *json)
{
    const QByteArray bytes(json);
    return { QUuid::fromString(QJsonDocument::fromJson(bytes).object().value(QStringLiteral("id")).toString()), bytes };
}

// The identifier and text of each stored entry; "(not a record)" for one stored in another
// form than the compact record.
QStringList recordsOf(const QList<QByteArray> &entries)
{
    QStringList records;
    for (const QByteArray &e : entries) {
        const auto item = CompactDictationRecord::decode(e);
        records << (item ? item->id.toString(QUuid::WithoutBraces) + QLatin1Char(' ') + item->enhancedText.toString()
                         : QStringLiteral("(not a record)"));
    }
    return records;
}

QStringList recordsOf(const QList<DictationHistoryStorage::Entry> &entries)
{
    QStringList records;
    for (const auto &e : entries) {
        const auto item = CompactDictationRecord::readStored(e.json, QDateTime::currentDateTimeUtc(), nullptr);
        records << item->id.toString(QUuid::WithoutBraces) + QLatin1Char(' ') + item->enhancedText.toString();
    }
    return records;
}

QStringList textOf(const QList<QByteArray> &entries)
{
    QStringList texts;
    for (const QByteArray &e : entries)
        texts << QString::fromUtf8(e);
    return texts;
}

QList<QByteArray> jsonOf(const QList<DictationHistoryStorage::Entry> &entries)
{
    QList<QByteArray> json;
    for (const auto &e : entries)
        json << e.json;
    return json;
}

// Entry n of version v of the writer's list.
DictationHistoryStorage::Entry versioned(int v, int n)
{
    return { QUuid::createUuid(), QStringLiteral(R"({"v":%1,"n":%2})").arg(v).arg(n).toUtf8() };
}

QStringList copiesAside(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().entryList({ info.fileName() + QStringLiteral(".unreadable-*") }, QDir::Files);
}

// An earlier form that holds nothing and runs `onRead` when it is read: a point between a
// connection's first look at a database and its set-up, where another connection can act.
class InterposingEarlierForm final : public DictationHistoryListStorage {
public:
    std::function<void()> onRead;
    Read read(const QString &) override
    {
        if (onRead)
            std::exchange(onRead, nullptr)();
        return {};
    }
    bool write(const QString &, const QByteArray &, QString *) override { return false; }
    void remove(const QString &) override { }
    QString keepAside(const QString &, const QByteArray &) override { return {}; }
};

class DictationHistoryDatabaseStorageTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    UserDefaults defaults;
    DictationHistoryFileStorage files { folder.path() };
    UserDefaultsHistoryStorage defaultsForm { defaults };

    const DictationHistoryStorage::Entry a = entry(R"({"id":"AAAAAAAA-0000-4000-8000-000000000001","text":"a"})");
    const DictationHistoryStorage::Entry b = entry(R"({"id":"BBBBBBBB-0000-4000-8000-000000000002","text":"b"})");
    const DictationHistoryStorage::Entry c = entry(R"({"id":"CCCCCCCC-0000-4000-8000-000000000003","text":"c"})");
};

} // namespace

TEST_F(DictationHistoryDatabaseStorageTest, EachChangeTouchesItsEntriesInAPrivateWriteAheadLoggedFile)
{
    DictationHistoryDatabaseStorage storage(folder.filePath(QStringLiteral("nested")));
    EXPECT_EQ(storage.read(key).status, Status::Absent);
    const mode_t oldMask = ::umask(0);
    ASSERT_TRUE(storage.write(key, { a, b }, nullptr));
    ::umask(oldMask);
    ASSERT_TRUE(storage.insertFirst(key, c, nullptr));
    ASSERT_TRUE(storage.insertFirst(key, b, nullptr));
    EXPECT_EQ(storage.read(key).entries, (QList<QByteArray> { b.json, c.json, a.json, b.json }));

    // Replace takes the first entry with the identifier, remove every one.
    const auto newB = entry(R"({"id":"BBBBBBBB-0000-4000-8000-000000000002","text":"new b"})");
    ASSERT_TRUE(storage.replaceFirst(key, b.id, newB, nullptr));
    EXPECT_EQ(storage.read(key).entries, (QList<QByteArray> { newB.json, c.json, a.json, b.json }));
    ASSERT_TRUE(storage.replaceFirst(key, QUuid::createUuid(), a, nullptr));
    ASSERT_TRUE(storage.removeAll(key, b.id, nullptr));
    EXPECT_EQ(storage.read(key).entries, (QList<QByteArray> { c.json, a.json }));

    const QString path = storage.databasePath(key);
    EXPECT_EQ(path, folder.filePath(QStringLiteral("nested/dictation.history.test.sqlite")));
    EXPECT_EQ(test::fileMode(path), mode_t(0600));
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));
    EXPECT_EQ(test::fileMode(path + QStringLiteral("-wal")), mode_t(0600));

    // Another connection, as after a restart, reads the same list.
    EXPECT_EQ(
        DictationHistoryDatabaseStorage(storage.folder()).read(key).entries, (QList<QByteArray> { c.json, a.json }));
    ASSERT_TRUE(storage.write(key, {}, nullptr));
    const auto empty = storage.read(key);
    EXPECT_EQ(empty.status, Status::Present);
    EXPECT_TRUE(empty.entries.isEmpty());

    storage.remove(key);
    EXPECT_EQ(storage.read(key).status, Status::Absent);
    EXPECT_TRUE(QDir(storage.folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(DictationHistoryDatabaseStorageTest, EarlierFormsAreAdoptedOnceAndLetGoOnlyOnceStored)
{
    test::writeFile(files.filePath(key), "[" + a.json + "," + b.json + "]");
    defaults.set(key, "[" + c.json + "]");
    {
        DictationHistoryDatabaseStorage storage(folder.path(), { &files, &defaultsForm });
        const auto read = storage.read(key);
        EXPECT_EQ(read.status, Status::Present);
        // Adopted as records.
        EXPECT_EQ(recordsOf(read.entries), recordsOf({ a, b, c }));
        EXPECT_TRUE(read.keptAside.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(files.filePath(key)));
        EXPECT_FALSE(defaults.contains(key));
        ASSERT_TRUE(storage.removeAll(key, b.id, nullptr));
    }
    // An earlier form that shows up again later is not adopted a second time.
    test::writeFile(files.filePath(key), "[" + b.json + "]");
    DictationHistoryDatabaseStorage again(folder.path(), { &files, &defaultsForm });
    EXPECT_EQ(recordsOf(again.read(key).entries), recordsOf({ a, c }));

    // A database whose set-up never committed (an empty file, as a crash can leave it) takes
    // the earlier forms on the next use.
    const QString unfinished = QStringLiteral("dictation.history.unfinished");
    test::writeFile(again.databasePath(unfinished), QByteArray());
    defaults.set(unfinished, "[" + b.json + "]");
    EXPECT_EQ(recordsOf(again.read(unfinished).entries), recordsOf({ b }));
    EXPECT_FALSE(defaults.contains(unfinished));

    // A database that cannot be made leaves the earlier forms as they are.
    const QString other = QStringLiteral("dictation.history.other");
    defaults.set(other, "[" + a.json + "]");
    ASSERT_TRUE(QDir().mkpath(again.databasePath(other)));
    QString error;
    EXPECT_FALSE(again.insertFirst(other, b, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(again.read(other).status, Status::Unreadable);
    EXPECT_EQ(defaults.dataValue(other), "[" + a.json + "]");
}

TEST_F(DictationHistoryDatabaseStorageTest, AnEarlierFormThatIsNoListIsKeptAsideAndOneThatCannotBeIsNeverShadowed)
{
    const QByteArray notAList("{\"not\":\"a list\"}");
    test::writeFile(files.filePath(key), notAList);
    DictationHistoryDatabaseStorage storage(folder.path(), { &files, &defaultsForm });
    const auto read = storage.read(key);
    EXPECT_EQ(read.status, Status::Present);
    ASSERT_EQ(read.keptAside.size(), 1);
    EXPECT_TRUE(read.keptAside[0].startsWith(QStringLiteral("The data is not a JSON array.")))
        << read.keptAside[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(files.filePath(key)));
    const QStringList aside
        = QDir(folder.path())
              .entryList({ QFileInfo(files.filePath(key)).fileName() + QStringLiteral(".unreadable*") }, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readFile(folder.filePath(aside[0])), notAList);

    // A value that is not even data cannot be kept aside: no database is made over it.
    const QString other = QStringLiteral("dictation.history.other");
    defaults.set(other, QStringLiteral("a string"));
    EXPECT_EQ(storage.read(other).status, Status::Unreadable);
    EXPECT_FALSE(storage.insertFirst(other, a, nullptr));
    EXPECT_FALSE(QFileInfo::exists(storage.databasePath(other)));
    EXPECT_EQ(defaults.stringValue(other), QStringLiteral("a string"));
}

TEST_F(DictationHistoryDatabaseStorageTest, AnUnreadableDatabaseIsKeptAsideBeforeANewOneIsMade)
{
    DictationHistoryDatabaseStorage storage(folder.path());
    const QString path = storage.databasePath(key);
    // A database whose pages past the first are overwritten: its header still reads.
    QByteArray damaged;
    {
        DictationHistoryDatabaseStorage writer(folder.path());
        QList<DictationHistoryStorage::Entry> many;
        for (int n = 0; n < 2000; ++n)
            many << versioned(1, n);
        ASSERT_TRUE(writer.write(key, many, nullptr));
    }
    // The last connection has gone, so the log is folded into the file.
    ASSERT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    damaged = test::readFile(path);
    ASSERT_GT(damaged.size(), 8192);
    for (qsizetype i = 4096; i < damaged.size(); ++i)
        damaged[i] = char(0x5a);

    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = { { "not SQLite", QByteArray("this is not a database, only text\n").repeated(200) },
        { "damaged pages", damaged } };
    for (const auto &c : cases) {
        test::writeFile(path, c.bytes);
        const auto read = storage.read(key);
        EXPECT_EQ(read.status, Status::Absent) << c.name;
        ASSERT_EQ(read.keptAside.size(), 1) << c.name;
        EXPECT_TRUE(read.keptAside[0].contains(StoredFile::asidePath(path, c.bytes)))
            << read.keptAside[0].toStdString();
        EXPECT_EQ(test::readFile(StoredFile::asidePath(path, c.bytes)), c.bytes) << c.name;

        // The history goes on in a new database.
        ASSERT_TRUE(storage.insertFirst(key, a, nullptr)) << c.name;
        EXPECT_EQ(DictationHistoryDatabaseStorage(folder.path()).read(key).entries, QList<QByteArray> { a.json })
            << c.name;
        storage.remove(key);
    }
}

TEST_F(DictationHistoryDatabaseStorageTest, UnreadableRowsAreKeptAsideAndTheRestStaysReadable)
{
    test::RecordingSystemLog log;
    test::ManualClock clock;
    DictationHistoryDatabaseStorage storage(folder.path());
    const QUuid user = QUuid::createUuid();
    const QString userKey = DictationHistoryStore::historyKey(user);
    const DictationItem first = makeItem(words(2), clock.now());
    const DictationItem second = makeItem(words(3), clock.now().addSecs(-60));
    const QList<DictationHistoryStorage::Entry> rows { { first.id, DictationHistoryStore::encodeItem(first) },
        { QUuid::createUuid(), QByteArray("{\"id\": not json") },
        { second.id, DictationHistoryStore::encodeItem(second) } };
    ASSERT_TRUE(storage.write(userKey, rows, nullptr));

    const test::FakeAppDisplayNames names {};
    DictationHistoryStore store({ defaults, nullptr, storage, clock, names });
    EXPECT_EQ(runTask(store.setUser(user, false)).items, (DictationItemList { first, second }));
    const QByteArray whole = "[" + jsonOf(rows).join(',') + "]";
    EXPECT_EQ(test::readFile(StoredFile::asidePath(storage.databasePath(userKey), whole)), whole);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to decode dictation history (user key) error=1 of 3 entries")));
    EXPECT_EQ(DictationHistoryDatabaseStorage(folder.path()).read(userKey).entries.size(), 2);
}

// A second connection (a reader beside the program, another instance) that opens the database
// while the first one is still setting it up must not set it up again over the rows the first
// one has written meanwhile.
TEST_F(DictationHistoryDatabaseStorageTest, ASetUpFinishedByAnotherConnectionKeepsItsRows)
{
    const struct {
        const char *name;
        // What the late connection does; the entries it then sees.
        std::function<QList<QByteArray>(DictationHistoryDatabaseStorage &, const QString &)> use;
        QList<QByteArray> expected;
    } cases[] = {
        { "read", [](DictationHistoryDatabaseStorage &s, const QString &k) { return s.read(k).entries; }, { a.json } },
        { "insert",
            [this](DictationHistoryDatabaseStorage &s, const QString &k) {
                EXPECT_TRUE(s.insertFirst(k, b, nullptr));
                return s.read(k).entries;
            },
            { b.json, a.json } },
    };
    for (const auto &c : cases) {
        const QString caseKey = key + QLatin1Char('.') + QString::fromLatin1(c.name);
        // The first connection has made the file and not yet committed its set-up.
        test::writeFile(DictationHistoryDatabaseStorage(folder.path()).databasePath(caseKey), QByteArray());
        InterposingEarlierForm form;
        DictationHistoryDatabaseStorage late(folder.path(), { &form });
        form.onRead = [&] {
            DictationHistoryDatabaseStorage first(folder.path());
            EXPECT_TRUE(first.insertFirst(caseKey, a, nullptr)) << c.name;
        };
        EXPECT_EQ(textOf(c.use(late, caseKey)), textOf(c.expected)) << c.name;
        EXPECT_FALSE(form.onRead) << c.name << ": the late connection never looked at its earlier forms";
        EXPECT_EQ(textOf(DictationHistoryDatabaseStorage(folder.path()).read(caseKey).entries), textOf(c.expected))
            << c.name;
    }
}

// The writer process of the test below: replaces the list with version 1, 2, 3, ... and puts
// one more entry of the same version first, until it is killed.
TEST_F(DictationHistoryDatabaseStorageTest, WriterChild)
{
    const QString writerFolder = qEnvironmentVariable(writerFolderVariable);
    if (writerFolder.isEmpty())
        GTEST_SKIP() << "runs only as the writer of AChangeKilledMidwayLeavesAReadableHistory";
    DictationHistoryDatabaseStorage storage(writerFolder);
    for (int v = 1;; ++v) {
        QList<DictationHistoryStorage::Entry> list;
        for (int n = 0; n < writerListLength; ++n)
            list << versioned(v, n);
        storage.write(key, list, nullptr);
        storage.insertFirst(key, versioned(v, -1), nullptr);
    }
}

TEST_F(DictationHistoryDatabaseStorageTest, AChangeKilledMidwayLeavesAReadableHistory)
{
    const QProcessEnvironment environment = test::childEnvironment(writerFolderVariable, folder.path());
    int lastSeen = 0;
    for (int round = 0; round < 12; ++round) {
        ASSERT_TRUE(test::killTestChildMidWrite(QStringLiteral("DictationHistoryDatabaseStorageTest.WriterChild"),
            environment, std::chrono::milliseconds(100 + QRandomGenerator::global()->bounded(200))));

        DictationHistoryDatabaseStorage reader(folder.path());
        const auto read = reader.read(key);
        // Killed before its first list was committed: no database yet, or one that is set up
        // and still empty.
        if ((read.status == Status::Absent || read.entries.isEmpty()) && lastSeen == 0)
            continue;
        ASSERT_EQ(read.status, Status::Present) << "round " << round << " " << read.error.toStdString();
        ASSERT_TRUE(read.keptAside.isEmpty()) << "round " << round;
        // A whole version, with or without its entry put first.
        const qsizetype length = read.entries.size();
        ASSERT_TRUE(length == writerListLength || length == writerListLength + 1) << "round " << round;
        const int v = QJsonDocument::fromJson(read.entries.last()).object().value(QStringLiteral("v")).toInt();
        for (const QByteArray &json : read.entries)
            ASSERT_EQ(QJsonDocument::fromJson(json).object().value(QStringLiteral("v")).toInt(), v)
                << "round " << round;
        lastSeen = std::max(lastSeen, v);
    }
    EXPECT_GT(lastSeen, 0) << "no writer got as far as one complete change";
    // Nothing was kept aside: every killed change left a sound database.
    EXPECT_TRUE(copiesAside(folder.filePath(key + QStringLiteral(".sqlite"))).isEmpty());
}
