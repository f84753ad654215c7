#include "platform/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace lirwen;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

unsigned modeOf(const QString &path)
{
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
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
    EXPECT_EQ(modeOf(path), 0600u);
    // No temporary file is left beside it.
    EXPECT_EQ(filesIn(dir.path() + QStringLiteral("/a/b")), QStringList { QStringLiteral("store.json") });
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
    EXPECT_EQ(modeOf(path), 0600u);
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
