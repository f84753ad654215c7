#include "SQLiteFixtures.h"
#include "support/FullDiskFolder.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef PELKO_DICTIONARY_IMPORT_PATH

namespace lirwen {
namespace {

struct ToolRun {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

class PelkoDictionaryImportTest : public testing::Test {
protected:
    ToolRun run(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral(PELKO_DICTIONARY_IMPORT_PATH), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return { process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError() };
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        test::writeFile(path, bytes);
        return path;
    }
    static QJsonObject json(const QByteArray &out) { return QJsonDocument::fromJson(out).object(); }

    QTemporaryDir dir;
};

TEST_F(PelkoDictionaryImportTest, PrintsWhatEachSourceHolds)
{
    const QJsonObject expected { { "terms", QJsonArray { "teh", "Pelko" } },
        { "replacements", QJsonArray { QJsonArray { "teh", "the" } } } };

    const ToolRun csv = run({ "--csv", write("words.csv", "teh,the\nPelko\n") });
    ASSERT_EQ(csv.exitCode, 0) << csv.err.constData();
    EXPECT_EQ(json(csv.out), expected);

    const QString wispr = dir.filePath("flow.sqlite");
    test::makeWisprDatabase(wispr, { { "teh", "the", 0, 0 }, { "Pelko", QVariant(), QVariant(), 0 } });
    EXPECT_EQ(json(run({ "--wispr", wispr }).out), expected);

    const QString willow = dir.filePath("Cache.db");
    test::makeWillowCache(willow,
        { { "https://x/api/v2/users/terms", "2026-01-01",
            QByteArray(R"({"data":{"terms":[{"term":"teh","replacement_term":"the"},{"term":"Pelko"}]}})") } });
    EXPECT_EQ(json(run({ "--willow", willow }).out), expected);

    write("sw/settings/settings.json",
        R"({"vocabulary":["teh","Pelko"],"replacements":[{"original":"teh","with":"the"}]})");
    EXPECT_EQ(json(run({ "--superwhisper", dir.filePath("sw") }).out), expected) << "the folder is searched";
}

TEST_F(PelkoDictionaryImportTest, MergesIntoTheDictionaryFileAndPrintsTheSummary)
{
    const QString data = dir.filePath("data");
    const QString csv = write("words.csv", "teh,the\nPelko\nKubernetes\n");
    const ToolRun first = run({ "--csv", csv, "--merge", data });
    ASSERT_EQ(first.exitCode, 0) << first.err.constData();
    EXPECT_EQ(json(first.out),
        (QJsonObject { { "counts",
                           QJsonObject { { "termsAdded", 3 }, { "rulesAdded", 1 }, { "duplicateTerms", 0 },
                               { "termsNotImported", 0 } } },
            { "summary", "Added 3 vocabulary terms and 1 replacement rule." } }));
    const QJsonObject file = QJsonDocument::fromJson(test::readFile(data + "/dictionary.json")).object();
    EXPECT_EQ(file.value("vocabularyTerms").toArray().size(), 3);
    EXPECT_EQ(file.value("replacementRules").toArray().first().toObject().value("to"), "the");

    const ToolRun again = run({ "--csv", csv, "--merge", data });
    EXPECT_EQ(json(again.out).value("summary"),
        "Nothing new was added (empty export or everything was already in your dictionary).");
    EXPECT_EQ(json(again.out).value("counts").toObject().value("duplicateTerms"), 3);
}

TEST_F(PelkoDictionaryImportTest, AFailureGivesTheAlertMessageAndStatusOne)
{
    const QString data = dir.filePath("data");
    const QList<QPair<QStringList, QByteArray>> cases {
        { { "--csv", write("words.txt", "a\n") }, "Please choose a CSV file (.csv).\n" },
        { { "--csv", write("latin1.csv", "caf\xE9\n") }, "Could not read the file as UTF-8 text.\n" },
        { { "--wispr", write("not.sqlite", "plain text") }, "Could not read database contents.\n" },
        { { "--superwhisper", dir.filePath("empty") },
            "Could not find settings.json. Choose the Superwhisper folder or its settings folder.\n" },
    };
    for (const auto &[arguments, message] : cases) {
        const ToolRun r = run(arguments + QStringList { "--merge", data });
        EXPECT_EQ(r.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(r.err, message);
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(data + "/dictionary.json")) << "nothing merged, nothing written";
    EXPECT_EQ(run({ "--bogus", "x" }).exitCode, 2);
}

TEST_F(PelkoDictionaryImportTest, AMergeOverAFileItCannotReadNorKeepAsideFailsWithStatusOne)
{
    const QString data = dir.filePath("data");
    ASSERT_TRUE(QDir().mkpath(data + "/dictionary.json")) << "a folder where the file goes";
    const ToolRun r = run({ "--csv", write("words.csv", "Pelko\n"), "--merge", data });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << "no summary of a merge that was not kept";
    EXPECT_TRUE(r.err.contains("Could not save the dictionary")) << r.err.constData();
    EXPECT_TRUE(r.err.contains("could not be kept aside")) << r.err.constData();
    EXPECT_TRUE(QFileInfo(data + "/dictionary.json").isDir());
}

TEST_F(PelkoDictionaryImportTest, AMergeThatCannotBeSavedFailsAndLeavesTheFile)
{
    test::FullDiskFolder disk;
    if (!disk.isValid())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString data = disk.filePath(QStringLiteral("data"));
    ASSERT_EQ(run({ "--csv", write("first.csv", "Pelko\n"), "--merge", data }).exitCode, 0);
    const QByteArray before = test::readFile(data + "/dictionary.json");
    ASSERT_FALSE(before.isEmpty());
    const QString csv = write("more.csv", "teh,the\nKubernetes\n");
    disk.fill();
    const ToolRun failed = run({ "--csv", csv, "--merge", data });
    disk.makeRoom();
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains("Could not save the dictionary")) << failed.err.constData();
    EXPECT_TRUE(failed.out.isEmpty());
    EXPECT_EQ(test::readFile(data + "/dictionary.json"), before);
}

} // namespace
} // namespace lirwen

#endif
