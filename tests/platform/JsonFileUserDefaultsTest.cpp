#include "platform/JsonFileUserDefaults.h"

#include "platform/StoredFile.h"
#include "support/FullDiskFolder.h"
#include "support/RecordingSystemLog.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

using namespace lirwen;

namespace {

class JsonFileUserDefaultsTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.path() + QStringLiteral("/config/Pelko/defaults.json"); }
    // Every file in the settings folder.
    QStringList files() const { return QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden); }
};

ino_t inodeOf(const QString &path)
{
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

} // namespace

TEST_F(JsonFileUserDefaultsTest, EveryTypeRoundTripsThroughTheFile)
{
    const QDateTime date(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);
    const QByteArray binary("\x00\xff\x10zero\x00", 8);
    const QVariantMap values {
        { "bool.true", true },
        { "bool.false", false },
        { "int.zero", qint64(0) },
        { "int.negative", qint64(-42) },
        { "int.exactLimit", qint64(1) << 53 },
        { "int.pastExact", (qint64(1) << 53) + 1 },
        { "int.max", std::numeric_limits<qint64>::max() },
        { "int.min", std::numeric_limits<qint64>::min() },
        { "double.fraction", 0.1 },
        { "double.whole", 3.0 },
        { "double.huge", -1e300 },
        { "string.empty", QString() },
        { "string.unicode", QString::fromUtf8("Grüße \"quoted\" \n 😀") },
        { "string.numeric", QStringLiteral("12") },
        { "list.one", QVariantList { QStringLiteral("only") } },
        { "list.empty", QVariantList {} },
        { "list.mixed",
            QVariantList { 1, QStringLiteral("two"), QVariantList { true }, QVariantMap { { "k", 2.5 } } } },
        { "dictionary", QVariantMap { { "nested", QVariantMap { { "date", date } } }, { "data", binary } } },
        { "dictionary.empty", QVariantMap {} },
        { "data", binary },
        { "data.empty", QByteArray() },
        { "date", date },
    };
    {
        JsonFileUserDefaults defaults(path());
        for (auto it = values.begin(); it != values.end(); ++it)
            defaults.set(it.key(), it.value());
        ASSERT_TRUE(defaults.sync());
    }
    JsonFileUserDefaults reread(path());
    EXPECT_EQ(reread.keys().size(), values.size());
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QVariant expected = UserDefaults::normalized(it.value());
        const QVariant actual = reread.object(it.key());
        EXPECT_EQ(actual.typeId(), expected.typeId()) << it.key().toStdString();
        EXPECT_EQ(actual, expected) << it.key().toStdString();
    }
    EXPECT_EQ(reread.stringListValue(QStringLiteral("list.one")), QStringList { QStringLiteral("only") });
    EXPECT_EQ(reread.dateValue(QStringLiteral("date")), date);
    EXPECT_EQ(reread.dataValue(QStringLiteral("data")), binary);
    EXPECT_EQ(reread.integerValue(QStringLiteral("int.pastExact")), (qint64(1) << 53) + 1);
    EXPECT_TRUE(reread.movedAsidePath().isEmpty());
}

TEST_F(JsonFileUserDefaultsTest, WritesAtomicallyByReplacingTheFile)
{
    JsonFileUserDefaults defaults(path());
    defaults.set(QStringLiteral("a"), 1);
    ASSERT_TRUE(defaults.sync());
    const ino_t first = inodeOf(path());
    defaults.set(QStringLiteral("a"), 2);
    ASSERT_TRUE(defaults.sync());
    // A new file renamed over the old one, never the old one rewritten in place.
    EXPECT_NE(inodeOf(path()), first);
    EXPECT_EQ(files(), QStringList { QStringLiteral("defaults.json") });
    EXPECT_TRUE(QJsonDocument::fromJson(test::readFile(path())).isObject());
}

TEST_F(JsonFileUserDefaultsTest, TheLeftoverOfAnInterruptedSaveIsRemovedAtTheNextStart)
{
    {
        JsonFileUserDefaults defaults(path());
        defaults.set(QStringLiteral("a"), qint64(1));
    }
    const QString leftover = path() + QStringLiteral(".Xy12Ab");
    ASSERT_TRUE(QFile::copy(path(), leftover));
    test::RecordingSystemLog log;
    JsonFileUserDefaults defaults(path());
    EXPECT_EQ(defaults.integerValue(QStringLiteral("a")), 1);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(files(), QStringList { QFileInfo(path()).fileName() });
    EXPECT_TRUE(log.contains(QStringLiteral("Removed what an interrupted settings save left")));
}

TEST_F(JsonFileUserDefaultsTest, SavesShortlyAfterChangesAndAtDestruction)
{
    {
        JsonFileUserDefaults defaults(path());
        defaults.set(QStringLiteral("a"), 1);
        defaults.set(QStringLiteral("b"), 2);
        defaults.set(QStringLiteral("c"), 3);
        EXPECT_FALSE(QFileInfo::exists(path())); // not on the caller's call
        ASSERT_TRUE(test::waitUntil([&] { return QFileInfo::exists(path()); }));
        EXPECT_EQ(JsonFileUserDefaults(path()).integerValue(QStringLiteral("c")), 3);

        defaults.set(QStringLiteral("d"), 4); // written by the destructor, without waiting
    }
    EXPECT_EQ(JsonFileUserDefaults(path()).integerValue(QStringLiteral("d")), 4);
}

TEST_F(JsonFileUserDefaultsTest, ChangesFromAnotherThreadAreSaved)
{
    JsonFileUserDefaults defaults(path());
    QThread *thread = QThread::create([&] { defaults.set(QStringLiteral("from.thread"), true); });
    thread->start();
    thread->wait();
    delete thread;
    ASSERT_TRUE(test::waitUntil([&] { return QFileInfo::exists(path()); }));
    EXPECT_EQ(JsonFileUserDefaults(path()).boolValue(QStringLiteral("from.thread")), true);
}

TEST_F(JsonFileUserDefaultsTest, SyncWithoutChangesWritesNothing)
{
    JsonFileUserDefaults defaults(path());
    EXPECT_TRUE(defaults.sync());
    EXPECT_FALSE(QFileInfo::exists(path()));
}

TEST_F(JsonFileUserDefaultsTest, ChangeSignalPerKey)
{
    JsonFileUserDefaults defaults(path());
    QStringList changed;
    QObject::connect(&defaults, &UserDefaults::valueChanged, [&](const QString &k) { changed << k; });
    defaults.set(QStringLiteral("x"), 1);
    defaults.set(QStringLiteral("y"), 1);
    defaults.remove(QStringLiteral("x"));
    EXPECT_EQ(changed, (QStringList { "x", "y", "x" }));
}

struct UnreadableCase {
    const char *name;
    QByteArray contents;
};

class JsonFileUserDefaultsUnreadableTest : public JsonFileUserDefaultsTest,
                                           public ::testing::WithParamInterface<UnreadableCase> { };

TEST_P(JsonFileUserDefaultsUnreadableTest, FileIsMovedAsideLoggedAndNeverOverwritten)
{
    const QByteArray bad = GetParam().contents;
    test::writeFile(path(), bad);
    test::RecordingSystemLog systemLog;
    QString aside;
    {
        JsonFileUserDefaults defaults(path());
        EXPECT_TRUE(defaults.keys().isEmpty());
        aside = defaults.movedAsidePath();
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path()));
        EXPECT_EQ(test::readFile(aside), bad);
        EXPECT_TRUE(systemLog.contains(QStringLiteral("Settings file could not be read; moved it aside")));
        EXPECT_TRUE(systemLog.contains(aside));

        defaults.set(QStringLiteral("fresh"), true);
        ASSERT_TRUE(defaults.sync());
    }
    EXPECT_EQ(test::readFile(aside), bad);
    EXPECT_EQ(JsonFileUserDefaults(path()).boolValue(QStringLiteral("fresh")), true);
}

TEST_P(JsonFileUserDefaultsUnreadableTest, SecondBadFileGetsItsOwnName)
{
    test::writeFile(path(), GetParam().contents);
    const QString first = JsonFileUserDefaults(path()).movedAsidePath();
    test::writeFile(path(), "second bad file");
    const QString second = JsonFileUserDefaults(path()).movedAsidePath();
    EXPECT_NE(first, second);
    EXPECT_EQ(test::readFile(first), GetParam().contents);
    EXPECT_EQ(test::readFile(second), "second bad file");
}

TEST_F(JsonFileUserDefaultsTest, AFileThatCannotBeMovedAsideIsNeverWrittenOver)
{
    const QByteArray bad("{ this is not json");
    test::writeFile(path(), bad);
    QDir().mkpath(StoredFile::asidePath(path(), bad)); // a folder where the copy should go
    test::RecordingSystemLog systemLog;
    {
        JsonFileUserDefaults defaults(path());
        EXPECT_TRUE(defaults.movedAsidePath().isEmpty());
        EXPECT_TRUE(systemLog.contains(QStringLiteral("Settings file could not be read nor moved aside")));
        defaults.set(QStringLiteral("fresh"), true);
        EXPECT_FALSE(defaults.sync());
    }
    EXPECT_EQ(test::readFile(path()), bad);
}

INSTANTIATE_TEST_SUITE_P(Files, JsonFileUserDefaultsUnreadableTest,
    ::testing::Values(UnreadableCase { "notJson", "{ this is not json" }, UnreadableCase { "empty", "" },
        UnreadableCase { "array", "[1, 2, 3]" },
        UnreadableCase { "otherFormat", R"({"format": "something-else", "values": {}})" },
        UnreadableCase { "valuesNotObject", R"({"format": "pelko-user-defaults", "values": [1]})" }),
    test::CaseName());

// One damaged or unknown value ("a") between two readable ones.
class JsonFileUserDefaultsUnreadableValueTest : public JsonFileUserDefaultsTest,
                                                public ::testing::WithParamInterface<UnreadableCase> {
protected:
    QByteArray file() const
    {
        return R"({"format": "pelko-user-defaults", "version": 1, "values": {"a": )" + GetParam().contents
            + R"(, "b": {"string": "kept"}, "c": {"int": 7}}})";
    }
};

TEST_P(JsonFileUserDefaultsUnreadableValueTest, OnlyThatValueIsLostAndTheFileIsKeptAsideFirst)
{
    const QByteArray original = file();
    test::writeFile(path(), original);
    const QString aside = StoredFile::asidePath(path(), original);
    test::RecordingSystemLog systemLog;
    {
        JsonFileUserDefaults defaults(path());
        EXPECT_EQ(defaults.keys(), (QStringList { "b", "c" }));
        EXPECT_EQ(defaults.stringValue(QStringLiteral("b")), QStringLiteral("kept"));
        EXPECT_EQ(defaults.integerValue(QStringLiteral("c")), 7);
        EXPECT_TRUE(defaults.movedAsidePath().isEmpty());
        EXPECT_EQ(test::readFile(path()), original) << "loading writes nothing";
        EXPECT_EQ(test::readFile(aside), original);
        EXPECT_TRUE(
            systemLog.contains(QStringLiteral("Settings value could not be read; kept the settings file aside")));
        EXPECT_TRUE(systemLog.contains(QStringLiteral("key=a")));

        defaults.set(QStringLiteral("fresh"), true);
        ASSERT_TRUE(defaults.sync());
    }
    EXPECT_EQ(test::readFile(aside), original);
    JsonFileUserDefaults reread(path());
    EXPECT_EQ(reread.keys(), (QStringList { "b", "c", "fresh" }));
    EXPECT_EQ(files(), (QStringList { QStringLiteral("defaults.json"), QFileInfo(aside).fileName() }));
}

TEST_P(JsonFileUserDefaultsUnreadableValueTest, ALoadWithoutSaveKeepsOneCopy)
{
    test::writeFile(path(), file());
    JsonFileUserDefaults(path()).sync();
    JsonFileUserDefaults(path()).sync();
    EXPECT_EQ(files(),
        (QStringList { QStringLiteral("defaults.json"), QFileInfo(StoredFile::asidePath(path(), file())).fileName() }));
}

TEST_P(JsonFileUserDefaultsUnreadableValueTest, AFileThatCannotBeKeptAsideIsNeverWrittenOver)
{
    const QByteArray original = file();
    test::writeFile(path(), original);
    QDir().mkpath(StoredFile::asidePath(path(), original)); // a folder where the copy should go
    test::RecordingSystemLog systemLog;
    {
        JsonFileUserDefaults defaults(path());
        EXPECT_EQ(defaults.stringValue(QStringLiteral("b")), QStringLiteral("kept"));
        EXPECT_TRUE(systemLog.contains(QStringLiteral("Settings value could not be read nor kept aside")));
        defaults.set(QStringLiteral("fresh"), true);
        EXPECT_FALSE(defaults.sync());
    }
    EXPECT_EQ(test::readFile(path()), original);
}

INSTANTIATE_TEST_SUITE_P(Values, JsonFileUserDefaultsUnreadableValueTest,
    ::testing::Values(UnreadableCase { "untaggedValue", "1" }, UnreadableCase { "unknownTag", R"({"float": 1})" },
        UnreadableCase { "twoTags", R"({"bool": true, "int": 1})" },
        UnreadableCase { "badInteger", R"({"int": "12x"})" }, UnreadableCase { "fractionalInteger", R"({"int": 1.5})" },
        UnreadableCase { "badData", R"({"data": "***"})" }, UnreadableCase { "badDate", R"({"date": "yesterday"})" },
        UnreadableCase { "badListItem", R"({"list": [{"bool": 1}]})" },
        UnreadableCase { "badDictionaryValue", R"({"dictionary": {"k": {"string": 2}}})" }),
    test::CaseName());

// Settings saves on a disk with no space left.
class JsonFileUserDefaultsFullDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_disk.isValid())
            GTEST_SKIP() << m_disk.whyNot().toStdString();
    }
    QString path() const { return m_disk.filePath(QStringLiteral("settings.json")); }
    QStringList files() const { return QDir(m_disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    static qsizetype linesWith(const test::RecordingSystemLog &log, const QString &fragment)
    {
        const auto lines = log.lines();
        return std::count_if(lines.begin(), lines.end(),
            [&](const test::RecordingSystemLog::Line &line) { return line.text.contains(fragment); });
    }

    test::FullDiskFolder m_disk;
};

TEST_F(JsonFileUserDefaultsFullDiskTest, AFailedSaveLeavesTheFileKeepsTheChangeAndLandsOnceSpaceIsBack)
{
    {
        JsonFileUserDefaults defaults(path());
        defaults.set(QStringLiteral("onboarding.completed"), true);
        ASSERT_TRUE(defaults.sync());
    }
    const QByteArray before = test::readFile(path());
    test::RecordingSystemLog log;
    JsonFileUserDefaults defaults(path());
    m_disk.fill();
    defaults.set(QStringLiteral("auth.lastLoginEmail"), QStringLiteral("ada@example.com"));
    EXPECT_FALSE(defaults.sync());
    defaults.set(QStringLiteral("auth.lastLoginMethod"), QStringLiteral("email"));
    EXPECT_FALSE(defaults.sync());
    EXPECT_EQ(test::readFile(path()), before);
    EXPECT_EQ(files(), QStringList { QStringLiteral("settings.json") });
    EXPECT_EQ(defaults.stringValue(QStringLiteral("auth.lastLoginEmail")), QStringLiteral("ada@example.com"));
    EXPECT_EQ(linesWith(log, QStringLiteral("Could not write the settings file")), 1) << "logged once, not per attempt";

    m_disk.makeRoom();
    // The retry writes it without a further change.
    ASSERT_TRUE(test::waitUntil([&] { return test::readFile(path()).contains("auth.lastLoginMethod"); }, 30'000));
    EXPECT_TRUE(defaults.sync());
    JsonFileUserDefaults reread(path());
    EXPECT_EQ(reread.boolValue(QStringLiteral("onboarding.completed")), true);
    EXPECT_EQ(reread.stringValue(QStringLiteral("auth.lastLoginEmail")), QStringLiteral("ada@example.com"));
    EXPECT_EQ(reread.stringValue(QStringLiteral("auth.lastLoginMethod")), QStringLiteral("email"));
    EXPECT_TRUE(log.contains(QStringLiteral("Wrote the settings file again")));
}

// A file with a value that cannot be read is copied aside before a save drops that value; on a
// full disk the copy waits for space, and so does the save.
TEST_F(JsonFileUserDefaultsFullDiskTest, AFileThatCouldNotBeKeptAsideIsKeptAndWrittenOnceSpaceIsBack)
{
    const QByteArray original
        = R"({"format": "pelko-user-defaults", "version": 1, "values": {"a": 1, "b": {"string": "kept"}}})";
    test::writeFile(path(), original);
    m_disk.fill();
    JsonFileUserDefaults defaults(path());
    EXPECT_EQ(defaults.stringValue(QStringLiteral("b")), QStringLiteral("kept"));
    defaults.set(QStringLiteral("fresh"), true);
    EXPECT_FALSE(defaults.sync());
    EXPECT_EQ(test::readFile(path()), original);
    EXPECT_EQ(files(), QStringList { QStringLiteral("settings.json") });

    m_disk.makeRoom();
    EXPECT_TRUE(defaults.sync());
    EXPECT_EQ(test::readFile(StoredFile::asidePath(path(), original)), original);
    JsonFileUserDefaults reread(path());
    EXPECT_EQ(reread.boolValue(QStringLiteral("fresh")), true);
    EXPECT_EQ(reread.stringValue(QStringLiteral("b")), QStringLiteral("kept"));
}
