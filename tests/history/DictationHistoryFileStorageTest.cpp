#include "history/DictationHistoryFileStorage.h"

#include "StoreFixture.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "platform/StoredFile.h"
#include "support/FakeAppDisplayNames.h"
#include "support/TestChild.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace lirwen;
using test::makeItem;
using test::runTask;
using test::words;

namespace {

const char *const writerFolderVariable = "PELKO_HISTORY_WRITER_FOLDER";
const QString writerKey = QStringLiteral("dictation.history.writer");

// Version n of the written list: every element is n, so a torn file shows at once.
QByteArray version(int n)
{
    QJsonArray array;
    for (int i = 0; i < 20000; ++i)
        array.append(n);
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(DictationHistoryFileStorageTest, WritesTheBytesToAFileOfTheKeyForTheUserAlone)
{
    QTemporaryDir folder;
    const QString nested = folder.filePath(QStringLiteral("Pelko"));
    DictationHistoryFileStorage storage(nested);
    EXPECT_EQ(storage.read(writerKey).status, DictationHistoryListStorage::Read::Status::Absent);

    const mode_t oldMask = ::umask(0);
    ASSERT_TRUE(storage.write(writerKey, QByteArray("[1]"), nullptr));
    ::umask(oldMask);
    const QString path = nested + QStringLiteral("/dictation.history.writer.json");
    EXPECT_EQ(storage.filePath(writerKey), path);
    EXPECT_EQ(test::readFile(path), QByteArray("[1]"));
    EXPECT_EQ(test::fileMode(path), mode_t(0600));

    ASSERT_TRUE(storage.write(writerKey, QByteArray("[2]"), nullptr));
    const auto read = storage.read(writerKey);
    EXPECT_EQ(read.status, DictationHistoryListStorage::Read::Status::Present);
    EXPECT_EQ(read.data, QByteArray("[2]"));
    EXPECT_EQ(QDir(nested).entryList(QDir::Files), QStringList { QStringLiteral("dictation.history.writer.json") });

    storage.remove(writerKey);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(DictationHistoryFileStorageTest, CopiesKeptAsideNeverReplaceEachOther)
{
    QTemporaryDir folder;
    DictationHistoryFileStorage storage(folder.path());
    const QString first = storage.keepAside(writerKey, "one");
    const QString second = storage.keepAside(writerKey, "two");
    EXPECT_EQ(first, StoredFile::asidePath(storage.filePath(writerKey), "one"));
    EXPECT_EQ(second, StoredFile::asidePath(storage.filePath(writerKey), "two"));
    EXPECT_EQ(test::readFile(first), QByteArray("one"));
    EXPECT_EQ(test::readFile(second), QByteArray("two"));
    EXPECT_EQ(test::fileMode(second), mode_t(0600));
}

TEST(DictationHistoryFileStorageTest, AFileThatCannotBeOpenedIsUnreadable)
{
    QTemporaryDir folder;
    DictationHistoryFileStorage storage(folder.path());
    ASSERT_TRUE(QDir().mkpath(storage.filePath(writerKey)));
    const auto read = storage.read(writerKey);
    EXPECT_EQ(read.status, DictationHistoryListStorage::Read::Status::Unreadable);
    QString error;
    EXPECT_FALSE(storage.write(writerKey, "[]", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(DictationHistoryFileStorageTest, TheStoreAdoptsEachUsersFileAndKeepsAMalformedEntryAside)
{
    QTemporaryDir folder;
    DictationHistoryFileStorage files(folder.path());
    DictationHistoryDatabaseStorage databases(folder.path(), { &files });
    test::RecordingSystemLog log;
    UserDefaults defaults;
    test::ManualClock clock;
    const QUuid userA = QUuid::createUuid();
    const QUuid userB = QUuid::createUuid();
    const QString keyB = DictationHistoryStore::historyKey(userB);
    const QString fileB = files.filePath(keyB);
    // A fixture as an older or damaged version might have left it: one good entry, one
    // with a timestamp of the wrong type.
    const QByteArray fixture
        = R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","text":"kept words","timestamp":700000000},)"
          R"({"id":"1F8FAD5B-D9CB-469F-A165-70867728950E","timestamp":"yesterday"}])";
    test::writeFile(fileB, fixture);

    const test::FakeAppDisplayNames names {};
    DictationHistoryStore store({ defaults, nullptr, databases, clock, names });
    runTask(store.setUser(userA, false));
    const DictationItem item = makeItem(words(2), clock.now());
    runTask(store.addItem(item));
    const auto projectionB = runTask(store.setUser(userB, false));

    ASSERT_EQ(projectionB.items.size(), 1);
    EXPECT_EQ(projectionB.items[0].enhancedText, QStringLiteral("kept words"));
    // The file went into the database, and the malformed entry from there into a copy aside.
    EXPECT_FALSE(QFileInfo::exists(fileB));
    const QFileInfo databaseB(databases.databasePath(keyB));
    const QStringList aside
        = databaseB.dir().entryList({ databaseB.fileName() + QStringLiteral(".unreadable-*") }, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(
        QJsonDocument::fromJson(test::readFile(databaseB.dir().filePath(aside[0]))), QJsonDocument::fromJson(fixture));
    const QString databaseA = databases.databasePath(DictationHistoryStore::historyKey(userA));
    DictationHistoryDatabaseStorage reader(folder.path());
    EXPECT_EQ(
        DictationHistoryStore::decodeEntries(reader.read(DictationHistoryStore::historyKey(userA)).entries, clock.now())
            .items,
        DictationItemList { item });
    EXPECT_EQ(test::fileMode(databaseA), mode_t(0600));
    EXPECT_TRUE(defaults.keys().isEmpty());
}

// The writer process of the test below: writes versions 1, 2, 3, ... until it is killed.
TEST(DictationHistoryFileStorageTest, WriterChild)
{
    const QString folder = qEnvironmentVariable(writerFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the writer of KilledWritesLeaveTheOldOrTheNewFile";
    DictationHistoryFileStorage storage(folder);
    for (int n = 1;; ++n)
        storage.write(writerKey, version(n), nullptr);
}

TEST(DictationHistoryFileStorageTest, KilledWritesLeaveTheOldOrTheNewFile)
{
    QTemporaryDir folder;
    DictationHistoryFileStorage storage(folder.path());
    ASSERT_TRUE(storage.write(writerKey, version(0), nullptr));
    const QProcessEnvironment environment = test::childEnvironment(writerFolderVariable, folder.path());

    int lastSeen = 0;
    for (int round = 0; round < 12; ++round) {
        ASSERT_TRUE(test::killTestChildMidWrite(QStringLiteral("DictationHistoryFileStorageTest.WriterChild"),
            environment, std::chrono::milliseconds(60 + QRandomGenerator::global()->bounded(120))));

        const QJsonDocument document = QJsonDocument::fromJson(test::readFile(storage.filePath(writerKey)));
        ASSERT_TRUE(document.isArray()) << "round " << round;
        const QJsonArray array = document.array();
        ASSERT_EQ(array.size(), 20000) << "round " << round;
        const int n = array.first().toInt();
        EXPECT_TRUE(std::all_of(array.begin(), array.end(), [n](const QJsonValue &v) { return v.toInt() == n; }))
            << "round " << round;
        lastSeen = std::max(lastSeen, n);
    }
    // Next write clears what the killed writers left behind.
    ASSERT_TRUE(storage.write(writerKey, version(-1), nullptr));
    EXPECT_EQ(
        QDir(folder.path()).entryList(QDir::Files), QStringList { QStringLiteral("dictation.history.writer.json") });
    EXPECT_GT(lastSeen, 0) << "no writer got as far as one complete write";
}
