#include "dictionary/KnowledgeStore.h"

#include "platform/JsonFileUserDefaults.h"
#include "platform/StoredFile.h"
#include "platform/UserDefaults.h"
#include "support/FullDiskFolder.h"
#include "support/RecordingCrashReporter.h"
#include "support/RecordingSystemLog.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

const QString key = QStringLiteral("settings.knowledge");

class KnowledgeStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<KnowledgeStore> makeStore()
    {
        auto store = std::make_unique<KnowledgeStore>(defaults);
        store->loadEntries();
        return store;
    }
    QByteArray stored() const { return defaults.dataValue(key).value_or(QByteArray()); }
    int writesOf(const QSignalSpy &spy) const
    {
        return int(std::count_if(spy.begin(), spy.end(), [](const QList<QVariant> &args) { return args[0] == key; }));
    }

    UserDefaults defaults;
    test::RecordingCrashReporter crashReporter;
    test::RecordingSystemLog systemLog;
};

// A hand-edited or older settings file: the value is kept before the next change writes over it.
TEST_F(KnowledgeStoreTest, AValueOfAnotherTypeIsKeptAsideAndLoggedBeforeTheNextChange)
{
    for (const QVariant &value : { QVariant(QStringLiteral("a string, not data")), QVariant::fromValue<qint64>(5) }) {
        defaults.set(key, value);
        auto store = makeStore();
        EXPECT_TRUE(store->entries().isEmpty());
        EXPECT_EQ(defaults.object(key), value);
        EXPECT_TRUE(crashReporter.events().isEmpty());
        ASSERT_TRUE(store->keptAsideKey().startsWith(key + QStringLiteral(".unreadable-")));
        EXPECT_TRUE(systemLog.contains(QStringLiteral("Kept the unreadable knowledge entries aside")));

        store->addEntry(QStringLiteral("email"), QString(), QStringLiteral("a@b.c"));
        EXPECT_EQ(QJsonDocument::fromJson(stored()).array().size(), 1);
        EXPECT_EQ(defaults.object(store->keptAsideKey()), value);
    }
}

TEST_F(KnowledgeStoreTest, ALoadRewritesTheDataOnceInCompactForm)
{
    defaults.set(key, QByteArray(R"([ {"id": "6f1c2b9e-0a4d-4c1e-9b7a-3d2e1f0a9b8c", "name": "email",
                                       "description": "", "value": "a@b.c", "extra": 1} ])"));
    QSignalSpy writes(&defaults, &UserDefaults::valueChanged);
    auto store = makeStore();
    ASSERT_EQ(store->entries().size(), 1);
    EXPECT_EQ(writesOf(writes), 1);
    const QJsonArray array = QJsonDocument::fromJson(stored()).array();
    EXPECT_FALSE(stored().contains('\n'));
    EXPECT_FALSE(stored().contains(": "));
    EXPECT_EQ(array.at(0).toObject().keys(), (QStringList { "description", "id", "name", "value" }));
    EXPECT_EQ(array.at(0)["id"].toString(), QStringLiteral("6F1C2B9E-0A4D-4C1E-9B7A-3D2E1F0A9B8C"));
}

TEST_F(KnowledgeStoreTest, AStoredEmptyArrayIsWrittenBackOnce)
{
    defaults.set(key, QByteArray("[ ]"));
    QSignalSpy writes(&defaults, &UserDefaults::valueChanged);
    auto store = makeStore();
    EXPECT_TRUE(store->entries().isEmpty());
    EXPECT_EQ(writesOf(writes), 1);
    EXPECT_EQ(stored(), QByteArray("[]"));
}

struct UnreadableCase {
    const char *name;
    friend void PrintTo(const UnreadableCase &c, std::ostream *os) { *os << c.name; }
    QByteArray data;
};

class UnreadableKnowledgeTest : public KnowledgeStoreTest, public ::testing::WithParamInterface<UnreadableCase> { };

TEST_P(UnreadableKnowledgeTest, IsReportedKeptAsideAndReplacedOnlyAtTheNextChange)
{
    const QByteArray data = GetParam().data;
    defaults.set(key, data);
    auto store = makeStore();
    EXPECT_TRUE(store->entries().isEmpty());
    ASSERT_EQ(crashReporter.events().size(), 1);
    EXPECT_TRUE(crashReporter.events()[0].scope.tags.empty());
    EXPECT_EQ(stored(), data);
    const QString aside = key + StoredFile::asideSuffix(data);
    EXPECT_EQ(store->keptAsideKey(), aside);
    EXPECT_EQ(defaults.dataValue(aside), data);
    EXPECT_TRUE(systemLog.contains(QStringLiteral("Kept the unreadable knowledge entries aside")));

    store->addEntry(QStringLiteral("email"), QString(), QStringLiteral("a@b.c"));
    EXPECT_EQ(QJsonDocument::fromJson(stored()).array().size(), 1);
    EXPECT_EQ(defaults.dataValue(aside), data);
}

INSTANTIATE_TEST_SUITE_P(KnowledgeStore, UnreadableKnowledgeTest,
    ::testing::Values(UnreadableCase { "notJson", "[{" }, UnreadableCase { "object", "{}" },
        UnreadableCase {
            "missingDescription", R"([{"id": "6F1C2B9E-0A4D-4C1E-9B7A-3D2E1F0A9B8C", "name": "n", "value": "v"}])" },
        UnreadableCase { "idNotUuid", R"([{"id": "x", "name": "n", "description": "", "value": "v"}])" },
        UnreadableCase { "nameNotString",
            R"([{"id": "6F1C2B9E-0A4D-4C1E-9B7A-3D2E1F0A9B8C", "name": 1, "description": "", "value": "v"}])" }),
    test::CaseName());

TEST_F(KnowledgeStoreTest, AssigningTheSameListWritesButNotifiesNoOne)
{
    auto store = makeStore();
    store->addEntry(QStringLiteral("email"), QStringLiteral("work"), QString::fromUtf8("caf\xC3\xA9"));
    QSignalSpy changed(store.get(), &KnowledgeStore::entriesChanged);
    QSignalSpy writes(&defaults, &UserDefaults::valueChanged);
    QList<KnowledgeEntry> same = store->entries();
    same[0].value = QString::fromUtf8("cafe\xCC\x81");
    store->setEntries(same);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(writesOf(writes), 1);
    same[0].description.clear();
    store->setEntries(same);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(KnowledgeStoreTest, AddAndDeleteAlwaysWrite)
{
    auto store = makeStore();
    QSignalSpy changed(store.get(), &KnowledgeStore::entriesChanged);
    const KnowledgeEntry blank = store->addEntry(QString(), QString(), QString());
    EXPECT_EQ(store->entries(), QList<KnowledgeEntry> { blank });
    EXPECT_EQ(QJsonDocument::fromJson(stored()).array().size(), 1);

    QSignalSpy writes(&defaults, &UserDefaults::valueChanged);
    store->deleteEntry(QUuid::createUuid());
    EXPECT_EQ(store->entries().size(), 1);
    EXPECT_EQ(writesOf(writes), 1);
    store->deleteEntry(blank.id);
    EXPECT_TRUE(store->entries().isEmpty());
    EXPECT_EQ(stored(), QByteArray("[]"));
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(KnowledgeStoreTest, EntriesSurviveASaveAndALoadUnchanged)
{
    auto store = makeStore();
    store->addEntry(QStringLiteral("address"), QStringLiteral("say \"home\"\n"),
        QString::fromUtf8("R\xC3\xA4"
                          "ckelwitzstra\xC3\x9F"
                          "e 3\n01069 Dresden \xF0\x9F\x8F\xA0"));
    store->addEntry(QStringLiteral("link"), QString(), QStringLiteral("https://cal.example/me?x=1&y=2"));
    EXPECT_EQ(makeStore()->entries(), store->entries());
    EXPECT_EQ(
        store->entries()[0].payload(), (KnowledgePayload { "address", "say \"home\"\n", store->entries()[0].value }));
    EXPECT_EQ(store->entries()[1].payload().toJSON().keys(), (QStringList { "description", "name", "value" }));
}

struct MoveCase {
    const char *name;
    friend void PrintTo(const MoveCase &c, std::ostream *os) { *os << c.name; }
    QSet<int> from;
    int to;
    QString expected;
};

class KnowledgeMoveTest : public KnowledgeStoreTest, public ::testing::WithParamInterface<MoveCase> { };

TEST_P(KnowledgeMoveTest, MovesBeforeTheDestination)
{
    auto store = makeStore();
    for (const char *name : { "A", "B", "C" })
        store->addEntry(QString::fromLatin1(name), QString(), QString());
    store->moveEntries(GetParam().from, GetParam().to);
    QString order;
    for (const KnowledgeEntry &entry : store->entries())
        order += entry.name;
    EXPECT_EQ(order, GetParam().expected);
    EXPECT_EQ(makeStore()->entries(), store->entries());
}

INSTANTIATE_TEST_SUITE_P(KnowledgeStore, KnowledgeMoveTest,
    ::testing::Values(MoveCase { "firstToTheEnd", { 0 }, 3, "BCA" }, MoveCase { "lastToTheStart", { 2 }, 0, "CAB" },
        MoveCase { "twoKeepTheirOrder", { 0, 2 }, 1, "ACB" }, MoveCase { "ontoItself", { 1 }, 1, "ABC" },
        MoveCase { "firstTwoToTheEnd", { 0, 1 }, 3, "CAB" }),
    test::CaseName());

TEST_F(KnowledgeStoreTest, AStoreThatDoesNotPersistNeitherLoadsNorSaves)
{
    defaults.set(key, QByteArray("[]"));
    KnowledgeStore store(defaults, false);
    store.loadEntries();
    store.addEntry(QStringLiteral("n"), QString(), QString());
    EXPECT_EQ(stored(), QByteArray("[]"));
}

// The knowledge is saved with the settings: on a full disk the file stays as it was, the save
// says it failed, the entry stays in memory, and it lands once space is back.
TEST(KnowledgeStoreFullDiskTest, AnEntryAddedOnAFullDiskLeavesTheFileAndIsSavedOnceSpaceIsBack)
{
    test::FullDiskFolder disk;
    if (!disk.isValid())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString path = disk.filePath(QStringLiteral("settings.json"));
    {
        JsonFileUserDefaults defaults(path);
        KnowledgeStore(defaults).addEntry(QStringLiteral("email"), QString(), QStringLiteral("a@b.c"));
        ASSERT_TRUE(defaults.sync());
    }
    const QByteArray before = test::readFile(path);
    test::RecordingSystemLog systemLog;
    JsonFileUserDefaults defaults(path);
    KnowledgeStore store(defaults);
    store.loadEntries();
    disk.fill();
    store.addEntry(QStringLiteral("phone"), QStringLiteral("work"), QStringLiteral("+358 40 123"));
    EXPECT_FALSE(defaults.sync());
    EXPECT_EQ(test::readFile(path), before);
    EXPECT_EQ(store.entries().size(), 2);

    disk.makeRoom();
    EXPECT_TRUE(defaults.sync());
    JsonFileUserDefaults reread(path);
    KnowledgeStore loaded(reread);
    loaded.loadEntries();
    ASSERT_EQ(loaded.entries().size(), 2);
    EXPECT_EQ(loaded.entries(), store.entries());
}

} // namespace
} // namespace lirwen
