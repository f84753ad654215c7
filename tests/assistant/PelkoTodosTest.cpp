#include "platform/StoredFile.h"
#include "support/FullDiskFolder.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef PELKO_TODOS_PATH

namespace lirwen {
namespace {

using test::ToolRun;

ToolRun runProgram(const QString &program, const QStringList &arguments)
{
    ToolRun run = test::runTool(program, arguments);
    run.out = run.out.trimmed();
    return run;
}

class PelkoTodosTest : public testing::Test {
protected:
    ToolRun todos(QStringList arguments)
    {
        return runProgram(QStringLiteral(PELKO_TODOS_PATH), QStringList { "--defaults", settings } + arguments);
    }
    // The Base64 text of a data value in the settings file, read by jq.
    QByteArray storedByJq(const QString &key)
    {
        const ToolRun jq
            = runProgram(QStringLiteral("jq"), { "-r", QStringLiteral(".values[\"%1\"].data").arg(key), settings });
        EXPECT_EQ(jq.exitCode, 0) << jq.err.toStdString();
        return jq.out;
    }

    QTemporaryDir dir;
    const QString settings = dir.filePath("settings.json");
};

TEST_F(PelkoTodosTest, AddPrintsTheStoredListAndTheFileHoldsItAsData)
{
    const ToolRun empty = todos({ "list" });
    ASSERT_EQ(empty.exitCode, 0) << empty.err.toStdString();
    EXPECT_EQ(empty.out, QByteArray("[]"));

    ASSERT_EQ(todos({ "add", "a" }).exitCode, 0);
    const ToolRun added = todos({ "add", " b ", "", "c" });
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const QJsonArray list = QJsonDocument::fromJson(added.out).array();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0]["title"].toString(), "c");
    EXPECT_EQ(list[1]["title"].toString(), "b");
    EXPECT_EQ(list[2]["title"].toString(), "a");
    EXPECT_EQ(list[0]["status"].toString(), "notStarted");

    EXPECT_EQ(QByteArray::fromBase64(storedByJq("pelkoTodoItems")), added.out);
    EXPECT_EQ(todos({ "list" }).out, added.out);
}

TEST_F(PelkoTodosTest, AnUnreadableListFailsNamingWhereItWasKept)
{
    ASSERT_EQ(todos({ "add", "a" }).exitCode, 0);
    const QByteArray broken = "[{\"id\":1}]";
    // Replace the stored data with a broken list through the file itself.
    const ToolRun jq = runProgram(QStringLiteral("jq"),
        { "-c", QStringLiteral(".values.pelkoTodoItems.data = \"%1\"").arg(QString::fromLatin1(broken.toBase64())),
            settings });
    ASSERT_EQ(jq.exitCode, 0) << jq.err.toStdString();
    test::writeFile(settings, jq.out);

    const ToolRun failed = todos({ "add", "b" });
    EXPECT_EQ(failed.exitCode, 1);
    const QString aside = QStringLiteral("pelkoTodoItems") + StoredFile::asideSuffix(broken);
    EXPECT_TRUE(failed.err.contains(aside)) << failed.err.toStdString();
    EXPECT_EQ(QByteArray::fromBase64(storedByJq("pelkoTodoItems")), broken);
    EXPECT_EQ(QByteArray::fromBase64(storedByJq(aside)), broken);
}

TEST_F(PelkoTodosTest, WrongArgumentsPrintTheUsage)
{
    for (const QStringList &arguments : { QStringList {}, QStringList { "add" }, QStringList { "remove", "x" } }) {
        const ToolRun run = todos(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("usage:")));
    }
}

TEST(PelkoTodosFullDiskTest, AnAddThatCannotBeSavedFailsAndLeavesTheFile)
{
    test::FullDiskFolder disk;
    if (!disk.isValid())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString settings = disk.filePath(QStringLiteral("settings.json"));
    auto todos = [&](const QStringList &arguments) {
        return runProgram(QStringLiteral(PELKO_TODOS_PATH), QStringList { "--defaults", settings } + arguments);
    };
    ASSERT_EQ(todos({ "add", "a" }).exitCode, 0);
    const QByteArray before = test::readFile(settings);
    disk.fill();
    const ToolRun failed = todos({ "add", "b" });
    disk.makeRoom();
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains(settings)) << failed.err.toStdString();
    EXPECT_EQ(test::readFile(settings), before);
}

} // namespace
} // namespace lirwen

#endif
