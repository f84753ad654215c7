#include "assistant/TodoStore.h"

#include "platform/JsonFileUserDefaults.h"
#include "platform/StoredFile.h"
#include "platform/UserDefaults.h"
#include "support/FullDiskFolder.h"
#include "support/RecordingCrashReporter.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

const QString key = QStringLiteral("pelkoTodoItems");
const char *const idText = "6F1C2B9E-0A4D-4C1E-9B7A-3D2E1F0A9B8C";

class TodoStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<TodoStore> makeStore()
    {
        auto store = std::make_unique<TodoStore>(defaults);
        store->loadTodos();
        return store;
    }
    QByteArray stored() const { return defaults.dataValue(key).value_or(QByteArray()); }
    QJsonArray storedArray() const { return QJsonDocument::fromJson(stored()).array(); }
    int writesOf(const QSignalSpy &spy) const
    {
        return int(std::count_if(spy.begin(), spy.end(), [](const QList<QVariant> &args) { return args[0] == key; }));
    }
    static QByteArray record(const char *fields)
    {
        return QByteArray("[{\"id\":\"") + QByteArray(idText).toLower() + "\",\"title\":\"Call\"" + fields + "}]";
    }

    UserDefaults defaults;
    test::RecordingCrashReporter crashReporter;
    test::RecordingSystemLog systemLog;
};

TEST_F(TodoStoreTest, NothingStoredLeavesTheListAndLogsNothing)
{
    QSignalSpy writes(&defaults, &UserDefaults::valueChanged);
    auto store = makeStore();
    EXPECT_TRUE(store->todos().isEmpty());
    EXPECT_EQ(writesOf(writes), 0);
    EXPECT_TRUE(systemLog.lines().isEmpty());
    EXPECT_TRUE(crashReporter.events().isEmpty());
}

class TodosOfAnotherTypeTest : public TodoStoreTest, public ::testing::WithParamInterface<QVariant> { };

// A hand-edited or older settings file: the value is kept before the next change writes over it.
TEST_P(TodosOfAnotherTypeTest, AreKeptAsideAndLoggedBeforeTheNextChangeReplacesThem)
{
    defaults.set(key, GetParam());
    const QVariant original = defaults.object(key);
    auto store = makeStore();
    EXPECT_TRUE(store->todos().isEmpty());
    EXPECT_FALSE(store->refusesSaves());
    ASSERT_FALSE(store->keptAsideKey().isEmpty());
    EXPECT_TRUE(store->keptAsideKey().startsWith(key + QStringLiteral(".unreadable-")));
    EXPECT_TRUE(systemLog.contains(QStringLiteral("Kept the unreadable todos aside")));

    store->addTodos({ QStringLiteral("Call the bank") });
    EXPECT_EQ(storedArray().size(), 1);
    EXPECT_EQ(defaults.object(store->keptAsideKey()), original);
}

INSTANTIATE_TEST_SUITE_P(TodoStore, TodosOfAnotherTypeTest,
    ::testing::Values(QVariant(QStringLiteral("[]")), QVariant::fromValue<qint64>(5),
        QVariant(QVariantList { QStringLiteral("Call the bank") })),
    [](const auto &info) { return std::string(info.param.typeName()); });

struct StatusCase {
    const char *name;
    const char *fields;
    TodoStatus expected;
};

class TodoStatusReadTest : public TodoStoreTest, public ::testing::WithParamInterface<StatusCase> { };

TEST_P(TodoStatusReadTest, ReadsTheStatusAndWritesTheCurrentFormBack)
{
    defaults.set(key, record(GetParam().fields));
    QSignalSpy writes(&defaults, &UserDefaults::valueChanged);
    auto store = makeStore();
    ASSERT_EQ(store->todos().size(), 1);
    EXPECT_EQ(store->todos()[0].status, GetParam().expected);
    EXPECT_EQ(writesOf(writes), 1);
    const QJsonObject written = storedArray().at(0).toObject();
    EXPECT_EQ(written.keys(), (QStringList { "id", "status", "title" }));
    EXPECT_EQ(written["id"].toString(), QString::fromLatin1(idText));
    EXPECT_EQ(written["status"].toString(), rawValue(GetParam().expected));
    EXPECT_FALSE(stored().contains('\n'));
}

INSTANTIATE_TEST_SUITE_P(TodoStore, TodoStatusReadTest,
    ::testing::Values(StatusCase { "legacyCompleted", ",\"isCompleted\":true", TodoStatus::Completed },
        StatusCase { "legacyOpen", ",\"isCompleted\":false", TodoStatus::NotStarted },
        StatusCase { "unknownWordThenLegacy", ",\"status\":\"done\",\"isCompleted\":false", TodoStatus::NotStarted },
        StatusCase { "statusWins", ",\"status\":\"inProgress\",\"isCompleted\":true", TodoStatus::InProgress },
        StatusCase { "statusNotAString", ",\"status\":2,\"isCompleted\":true", TodoStatus::Completed },
        StatusCase { "nothing", "", TodoStatus::NotStarted },
        StatusCase { "legacyNotABool", ",\"isCompleted\":1", TodoStatus::NotStarted },
        StatusCase { "completed", ",\"status\":\"completed\",\"extra\":[]", TodoStatus::Completed }),
    [](const auto &info) { return std::string(info.param.name); });

struct UnreadableCase {
    const char *name;
    QByteArray data;
};

class UnreadableTodosTest : public TodoStoreTest, public ::testing::WithParamInterface<UnreadableCase> { };

TEST_P(UnreadableTodosTest, IsReportedLoggedKeptAsideAndReplacedOnlyByTheNextChange)
{
    const QByteArray data = GetParam().data;
    defaults.set(key, data);
    auto store = makeStore();
    EXPECT_TRUE(store->todos().isEmpty());
    EXPECT_EQ(stored(), data);
    ASSERT_EQ(crashReporter.events().size(), 1);
    EXPECT_TRUE(crashReporter.events()[0].scope.extras.isEmpty());
    EXPECT_TRUE(systemLog.contains(QStringLiteral("[TodoStore] [loadTodos()] Failed to load todos")));
    const QString aside = key + StoredFile::asideSuffix(data);
    EXPECT_EQ(store->keptAsideKey(), aside);
    EXPECT_EQ(defaults.dataValue(aside), data);
    EXPECT_TRUE(systemLog.contains(aside));

    store->addTodos({ QStringLiteral("Call the bank") });
    EXPECT_EQ(storedArray().size(), 1);
    EXPECT_EQ(defaults.dataValue(aside), data);
}

INSTANTIATE_TEST_SUITE_P(TodoStore, UnreadableTodosTest,
    ::testing::Values(UnreadableCase { "notJson", "[{" }, UnreadableCase { "object", "{}" },
        UnreadableCase { "noTitle", "[{\"id\":\"6F1C2B9E-0A4D-4C1E-9B7A-3D2E1F0A9B8C\"}]" },
        UnreadableCase { "badId", "[{\"id\":\"x\",\"title\":\"a\"}]" }, UnreadableCase { "recordNotAnObject", "[1]" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TodoStoreTest, WithoutACopyAsideNoSaveOfTheRunWritesOverTheStoredList)
{
    const QByteArray data("[{");
    const QString aside = key + StoredFile::asideSuffix(data);
    defaults.set(key, data);
    defaults.set(aside, QStringLiteral("something else of the user's"));
    auto store = makeStore();
    EXPECT_TRUE(store->refusesSaves());
    EXPECT_TRUE(store->keptAsideKey().isEmpty());
    store->addTodos({ QStringLiteral("a") });
    store->saveTodos();
    EXPECT_EQ(store->todos().size(), 1);
    EXPECT_EQ(stored(), data);
    EXPECT_EQ(defaults.stringValue(aside), QStringLiteral("something else of the user's"));
    const auto refused = std::count_if(systemLog.lines().cbegin(), systemLog.lines().cend(),
        [](const auto &line) { return line.text.contains(QStringLiteral("[saveTodos()] Failed to save todos")); });
    EXPECT_EQ(refused, 2);
}

TEST_F(TodoStoreTest, AnEqualCopyFromAnEarlierRunIsEnough)
{
    const QByteArray data("{}");
    defaults.set(key, data);
    defaults.set(key + StoredFile::asideSuffix(data), data);
    auto store = makeStore();
    EXPECT_FALSE(store->refusesSaves());
    store->addTodos({ QStringLiteral("a") });
    EXPECT_EQ(storedArray().size(), 1);
}

TEST_F(TodoStoreTest, AddingTrimsDropsBlanksPutsTheLastFirstAndSavesOnce)
{
    auto store = makeStore();
    QSignalSpy writes(&defaults, &UserDefaults::valueChanged);
    QSignalSpy changed(store.get(), &TodoStore::todosChanged);
    store->addTodos({ QStringLiteral("\n"), QStringLiteral("  ") });
    EXPECT_EQ(writesOf(writes), 0);
    EXPECT_EQ(changed.count(), 0);

    store->addTodos({ QStringLiteral(" a "), QString(), QStringLiteral("b") });
    ASSERT_EQ(store->todos().size(), 2);
    EXPECT_EQ(store->todos()[0].title, QStringLiteral("b"));
    EXPECT_EQ(store->todos()[1].title, QStringLiteral("a"));
    EXPECT_EQ(store->todos()[0].status, TodoStatus::NotStarted);
    EXPECT_NE(store->todos()[0].id, store->todos()[1].id);
    EXPECT_EQ(writesOf(writes), 1);
    EXPECT_EQ(changed.count(), 1);
    static const QRegularExpression upperUuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(upperUuid.match(storedArray().at(0)["id"].toString()).hasMatch());

    auto reloaded = makeStore();
    EXPECT_EQ(reloaded->todos(), store->todos());
}

TEST_F(TodoStoreTest, FilteredListsKeepTheOrder)
{
    auto store = makeStore();
    const auto item = [](const char *title, TodoStatus status) {
        return TodoItem { QUuid::createUuid(), QString::fromLatin1(title), status };
    };
    const QList<TodoItem> todos { item("a", TodoStatus::Completed), item("b", TodoStatus::InProgress),
        item("c", TodoStatus::NotStarted), item("d", TodoStatus::Completed), item("e", TodoStatus::InProgress) };
    store->setTodos(todos);
    EXPECT_EQ(store->inProgressTodos(), (QList<TodoItem> { todos[1], todos[4] }));
    EXPECT_EQ(store->notStartedTodos(), (QList<TodoItem> { todos[2] }));
    EXPECT_EQ(store->completedTodos(), (QList<TodoItem> { todos[0], todos[3] }));
}

// The todos are saved with the settings: on a full disk the file stays as it was, the save says
// it failed, the todo stays in memory, and it lands once space is back.
TEST(TodoStoreFullDiskTest, ATodoAddedOnAFullDiskLeavesTheFileAndIsSavedOnceSpaceIsBack)
{
    test::FullDiskFolder disk;
    if (!disk.isValid())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString path = disk.filePath(QStringLiteral("settings.json"));
    {
        JsonFileUserDefaults defaults(path);
        TodoStore(defaults).addTodos({ QStringLiteral("Call the bank") });
        ASSERT_TRUE(defaults.sync());
    }
    const QByteArray before = test::readFile(path);
    test::RecordingSystemLog systemLog;
    JsonFileUserDefaults defaults(path);
    TodoStore store(defaults);
    store.loadTodos();
    disk.fill();
    store.addTodos({ QStringLiteral("Water the plants") });
    EXPECT_FALSE(defaults.sync());
    EXPECT_EQ(test::readFile(path), before);
    EXPECT_EQ(store.todos().size(), 2);

    disk.makeRoom();
    EXPECT_TRUE(defaults.sync());
    JsonFileUserDefaults reread(path);
    TodoStore loaded(reread);
    loaded.loadTodos();
    EXPECT_EQ(loaded.todos(), store.todos());
}

} // namespace
} // namespace lirwen
