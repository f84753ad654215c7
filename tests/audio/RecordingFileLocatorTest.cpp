#include "audio/RecordingFileLocator.h"

#include "audio/RecordingFileLocatorError.h"
#include "platform/AppFolders.h"
#include "platform/Env.h"
#include "support/ManualClock.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using namespace std::chrono_literals;

class RecordingFileLocatorTest : public ::testing::Test {
protected:
    RecordingFileLocatorTest()
    {
        m_env.set(QStringLiteral("HOME"), m_dir.path());
        m_env.set(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    }
    QString folder() const { return m_dir.filePath(QStringLiteral("data/Pelko/Recordings")); }

    QTemporaryDir m_dir;
    MapEnv m_env;
    AppFolders m_folders { m_env };
    test::ManualClock m_clock { QDateTime::fromMSecsSinceEpoch(1766114809123, Qt::UTC) };
    RecordingFileLocator m_locator { m_folders, m_clock };
};

TEST_F(RecordingFileLocatorTest, NamesNewFilesBySecondsSince1970InARecreatedFolder)
{
    EXPECT_EQ(m_locator.newRecordingFileURL(), folder() + QStringLiteral("/recording_1766114809.123.opus"));
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/recording_1766114809.123.opus")));
    QDir(m_dir.filePath(QStringLiteral("data/Pelko"))).removeRecursively();
    m_clock.setWallTime(QDateTime::fromMSecsSinceEpoch(1766114810000, Qt::UTC));
    EXPECT_EQ(m_locator.newRecordingFileURL(), folder() + QStringLiteral("/recording_1766114810.0.opus"));
    EXPECT_TRUE(QFileInfo(folder()).isDir());
}

// The user's voice: others on the machine read none of it, also what an earlier version stored.
TEST_F(RecordingFileLocatorTest, TheFolderAndStoredRecordingsAreTheUsersAlone)
{
    const QString folderNow = m_locator.recordingsDirectory();
    EXPECT_EQ(test::fileMode(folderNow), 0700u);
    EXPECT_EQ(test::fileMode(m_dir.filePath(QStringLiteral("data/Pelko"))), 0700u);

    const QString old = folderNow + QStringLiteral("/recording_1.opus");
    test::writeFile(old, "x");
    ASSERT_TRUE(QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(folderNow,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::ExeOther));
    m_locator.makeStoredRecordingsPrivate();
    EXPECT_EQ(test::fileMode(old), 0600u);
    EXPECT_EQ(test::fileMode(folderNow), 0700u);
}

TEST_F(RecordingFileLocatorTest, AFolderThatCannotBeMadeIsAnError)
{
    test::writeFile(m_dir.filePath(QStringLiteral("data/Pelko")), "a file in the way");
    EXPECT_THROW(m_locator.newRecordingFileURL(), RecordingFileLocatorError);
    EXPECT_EQ(m_locator.resolveAudioFileURL(QStringLiteral("/elsewhere/recording_1.opus")), std::nullopt);
}

TEST_F(RecordingFileLocatorTest, ResolvesStoredLocations)
{
    const QString outside = m_dir.filePath(QStringLiteral("outside.opus"));
    test::writeFile(outside, "x");
    const QString stored = m_locator.recordingsDirectory() + QStringLiteral("/recording_5.opus");
    test::writeFile(stored, "x");
    EXPECT_EQ(m_locator.resolveAudioFileURL(outside), outside);
    EXPECT_EQ(m_locator.resolveAudioFileURL(QStringLiteral("/gone/folder/recording_5.opus")), stored);
    EXPECT_EQ(m_locator.resolveAudioFileURL(QStringLiteral("recording_5.opus")), stored);
    EXPECT_EQ(m_locator.resolveAudioFileURL(QStringLiteral("recording_6.opus")), std::nullopt);
    EXPECT_EQ(m_locator.resolveAudioFileURL(std::nullopt), std::nullopt);
    EXPECT_EQ(m_locator.resolveAudioFileURL(m_dir.path() + QStringLiteral("/")), std::nullopt);
}

} // namespace
} // namespace lirwen
