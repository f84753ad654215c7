#include "platform/StoredFile.h"

#include "support/FullDiskFolder.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(StoredFileTest, WritesWholeFilesForTheOwnerOnlyAndCreatesTheFolder)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/a/b/store.json");
    ASSERT_TRUE(StoredFile::write(path, "first"));
    ASSERT_TRUE(StoredFile::write(path, "second, longer"));
    EXPECT_EQ(contents(path), QByteArray("second, longer"));
    EXPECT_EQ(test::fileMode(path), 0600u);
    // No temporary file is left beside it.
    EXPECT_EQ(filesIn(dir.path() + QStringLiteral("/a/b")), QStringList { QStringLiteral("store.json") });
}

TEST(StoredFileTest, FoldersItMakesAreTheOwnersAloneAndThoseThatExistKeepTheirMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::ExeOther));
    ASSERT_TRUE(StoredFile::write(dir.path() + QStringLiteral("/a/b/store.json"), "x"));
    EXPECT_EQ(test::fileMode(dir.path() + QStringLiteral("/a")), 0700u);
    EXPECT_EQ(test::fileMode(dir.path() + QStringLiteral("/a/b")), 0700u);
    EXPECT_EQ(test::fileMode(dir.path()), 0755u);
    EXPECT_TRUE(StoredFile::makeFolder(dir.path() + QStringLiteral("/c/")));
    EXPECT_EQ(test::fileMode(dir.path() + QStringLiteral("/c")), 0700u);
    EXPECT_TRUE(StoredFile::makeFolder(dir.path() + QStringLiteral("/c")));
    // A file in the way is no folder.
    EXPECT_FALSE(StoredFile::makeFolder(dir.path() + QStringLiteral("/a/b/store.json/d")));
}

// What a kill during a save leaves: the temporary file beside the target. Only that goes.
TEST(StoredFileTest, LeftoversOfAnInterruptedWriteAreRemovedAndNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/settings.json");
    const QStringList leftovers { QStringLiteral("settings.json.a1B2c3"), QStringLiteral("settings.json.ZZZZZZ") };
    const QStringList others { QStringLiteral("settings.json"),
        QStringLiteral("settings.json.unreadable-0123456789abcdef"), QStringLiteral("settings.json.abc"),
        QStringLiteral("settings.json.a1B2c3d"), QStringLiteral("settings.json.a1-2c3"),
        QStringLiteral("other.json.a1B2c3"), QStringLiteral("xsettings.json.a1B2c3") };
    for (const QString &name : leftovers + others)
        ASSERT_TRUE(StoredFile::write(dir.path() + QLatin1Char('/') + name, "full size"));
    EXPECT_EQ(StoredFile::removeLeftovers(path), 2);
    QStringList expected = others;
    expected.sort();
    EXPECT_EQ(filesIn(dir.path()), expected);
    EXPECT_EQ(StoredFile::removeLeftovers(path), 0);
}

TEST(StoredFileTest, AnExistingFileOfAWiderModeBecomesPrivate)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/store.json");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_TRUE(StoredFile::write(path, "new"));
    EXPECT_EQ(test::fileMode(path), 0600u);
}

TEST(StoredFileTest, AFailedWriteSaysWhyAndLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString blocker = dir.path() + QStringLiteral("/not-a-folder");
    ASSERT_TRUE(StoredFile::write(blocker, "a file where a folder should be"));
    const StoredFile::WriteResult result = StoredFile::write(blocker + QStringLiteral("/store.json"), "data");
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(contents(blocker), QByteArray("a file where a folder should be"));
}

TEST(StoredFileTest, UnreadableDataIsKeptOnceUnderItsDigest)
{
    QTemporaryDir dir;
    const QString original = dir.path() + QStringLiteral("/dictionary.json");
    const auto first = StoredFile::keepAside(original, "{broken");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->startsWith(original + QStringLiteral(".unreadable-")));
    EXPECT_EQ(first->size(), original.size() + 12 + 16);
    EXPECT_EQ(StoredFile::keepAside(original, "{broken"), first);
    const auto other = StoredFile::keepAside(original, "{broken differently");
    ASSERT_TRUE(other);
    EXPECT_NE(*other, *first);
    EXPECT_EQ(contents(*first), QByteArray("{broken"));
    EXPECT_EQ(contents(*other), QByteArray("{broken differently"));
}

TEST(StoredFileTest, MovingAsideKeepsTheBytesAndRemovesTheOriginal)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/defaults.json");
    ASSERT_TRUE(StoredFile::write(path, QByteArray("\x00\xff not json", 11)));
    const auto aside = StoredFile::moveAside(path);
    ASSERT_TRUE(aside);
    EXPECT_EQ(*aside, StoredFile::asidePath(path, QByteArray("\x00\xff not json", 11)));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(contents(*aside), QByteArray("\x00\xff not json", 11));
    EXPECT_FALSE(StoredFile::moveAside(path)) << "nothing to move";
}

// Saves on a disk with no space left, on a small file system of its own and under a file-size
// limit. A failed save reports it, leaves the stored bytes as they were and nothing beside them.
class StoredFileOnAFullDiskTest : public testing::TestWithParam<test::FullDiskFolder::Kind> {
protected:
    void SetUp() override
    {
        if (!m_disk.isValid())
            GTEST_SKIP() << m_disk.whyNot().toStdString();
    }
    test::FullDiskFolder m_disk { GetParam() };
};

TEST_P(StoredFileOnAFullDiskTest, AFailedSaveLeavesTheStoredBytesAndASaveAfterSpaceIsBackLands)
{
    const QString path = m_disk.filePath(QStringLiteral("settings.json"));
    const QByteArray before = "{\"kept\": true}";
    ASSERT_TRUE(StoredFile::write(path, before));
    m_disk.fill();
    const StoredFile::WriteResult failed = StoredFile::write(path, "{\"kept\": false, \"more\": [1, 2, 3]}");
    EXPECT_FALSE(failed);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(contents(path), before);
    EXPECT_EQ(filesIn(m_disk.path()), QStringList { QStringLiteral("settings.json") }) << "no temporary file left";
    // A file that was not there is not made empty either.
    EXPECT_FALSE(StoredFile::write(m_disk.filePath(QStringLiteral("new.json")), "{}"));
    EXPECT_FALSE(QFileInfo::exists(m_disk.filePath(QStringLiteral("new.json"))));

    m_disk.makeRoom();
    ASSERT_TRUE(StoredFile::write(path, "{\"kept\": false}"));
    EXPECT_EQ(contents(path), QByteArray("{\"kept\": false}"));
    EXPECT_EQ(test::fileMode(path), 0600u);
}

TEST_P(StoredFileOnAFullDiskTest, NothingIsMovedAsideUnlessItsCopyIsWhole)
{
    const QString path = m_disk.filePath(QStringLiteral("dictionary.json"));
    const QByteArray unreadable = "{\"entries\": [ not json";
    ASSERT_TRUE(StoredFile::write(path, unreadable));
    m_disk.fill();
    EXPECT_FALSE(StoredFile::keepAside(path, unreadable));
    EXPECT_FALSE(StoredFile::moveAside(path));
    EXPECT_EQ(contents(path), unreadable) << "the original stays when its copy could not be kept";
    EXPECT_EQ(filesIn(m_disk.path()), QStringList { QStringLiteral("dictionary.json") });

    m_disk.makeRoom();
    const auto aside = StoredFile::moveAside(path);
    ASSERT_TRUE(aside);
    EXPECT_EQ(contents(*aside), unreadable);
    EXPECT_FALSE(QFileInfo::exists(path));
}

INSTANTIATE_TEST_SUITE_P(Disks, StoredFileOnAFullDiskTest,
    testing::Values(test::FullDiskFolder::Kind::SmallFileSystem, test::FullDiskFolder::Kind::FileSizeLimit),
    [](const testing::TestParamInfo<test::FullDiskFolder::Kind> &info) { return test::kindName(info.param); });

// A copy left short under the digest's name, as an earlier failed save could leave it, is no
// copy: keeping the data aside writes it whole, and only then does the original go.
TEST(StoredFileTest, AShortCopyUnderTheDigestsNameIsWrittenAgainBeforeTheOriginalGoes)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/settings.json");
    const QByteArray unreadable = "{\"half\": ";
    ASSERT_TRUE(StoredFile::write(path, unreadable));
    test::writeFile(StoredFile::asidePath(path, unreadable), {});
    const auto aside = StoredFile::moveAside(path);
    ASSERT_TRUE(aside);
    EXPECT_EQ(contents(*aside), unreadable);
    EXPECT_FALSE(QFileInfo::exists(path));
}
