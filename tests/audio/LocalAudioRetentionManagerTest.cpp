#include "audio/LocalAudioRetentionManager.h"

#include "audio/RecordingFileLocator.h"
#include "platform/AppFolders.h"
#include "platform/Env.h"
#include "support/ManualClock.h"
#include "support/RecordingSystemLog.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

constexpr qint64 week = LocalAudioRetentionManager::maximumAgeSeconds;

class LocalAudioRetentionManagerTest : public ::testing::Test {
protected:
    LocalAudioRetentionManagerTest()
    {
        m_env.set(QStringLiteral("HOME"), m_dir.path());
        m_env.set(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    }
    QString folder() const { return m_locator.recordingsDirectory(); }
    QString make(const QString &name)
    {
        const QString path = folder() + QLatin1Char('/') + name;
        test::writeFile(path, "audio");
        return path;
    }
    // The date the sweep counts a file from: its birth time where the file system keeps one.
    static QDateTime dateOf(const QString &path)
    {
        const auto values = LocalAudioRetentionManager::resourceValues(QFileInfo(path));
        return *LocalAudioRetentionManager::recordingDate(values, std::nullopt);
    }
    void sweep(const QDateTime &now, const LocalAudioRetentionManager::RemoveFile &remove = {})
    {
        LocalAudioRetentionManager::cleanupExpiredRecordings(now, m_locator, remove);
    }
    // A moment when every file made so far is more than a week old.
    QDateTime wellAfter() const { return QDateTime::currentDateTimeUtc().addSecs(week + 3600); }

    QTemporaryDir m_dir;
    MapEnv m_env;
    AppFolders m_folders { m_env };
    test::ManualClock m_clock;
    RecordingFileLocator m_locator { m_folders, m_clock };
    test::RecordingSystemLog m_log;
};

TEST_F(LocalAudioRetentionManagerTest, ARecordingIsDeletedWhenItsAgeReachesExactlySevenDays)
{
    const QString file = make(QStringLiteral("recording_1.opus"));
    const QDateTime born = dateOf(file);
    sweep(born.addSecs(week - 1));
    EXPECT_TRUE(QFile::exists(file));
    sweep(born.addMSecs(week * 1000 - 1));
    EXPECT_TRUE(QFile::exists(file));
    sweep(born.addSecs(week));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(m_log.contains(QStringLiteral("Deleted expired local recording")));
    EXPECT_TRUE(m_log.contains(QStringLiteral("recording_1.opus")));
}

TEST_F(LocalAudioRetentionManagerTest, OnlyOldRecordingFilesGo)
{
    const QString kept[] = { make(QStringLiteral("notes.txt")), make(QStringLiteral(".hidden.opus")),
        make(QStringLiteral("no_extension")) };
    QDir(folder()).mkdir(QStringLiteral("old.opus"));
    const QString gone[]
        = { make(QStringLiteral("a.wav")), make(QStringLiteral("b.m4a")), make(QStringLiteral("c.caf")),
              make(QStringLiteral("d.opus")), make(QStringLiteral("e.ogg")), make(QStringLiteral("CAPITALS.OPUS")) };
    sweep(wellAfter());
    for (const QString &file : kept)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("/old.opus")).isDir());
    for (const QString &file : gone)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
}

TEST_F(LocalAudioRetentionManagerTest, DatesInTheFutureAreNeverOld)
{
    const QString file = make(QStringLiteral("r.opus"));
    sweep(dateOf(file).addSecs(-week * 2));
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(LocalAudioRetentionManagerTest, LinksStayWhateverTheyPointAt)
{
    const QString target = m_dir.filePath(QStringLiteral("elsewhere.opus"));
    test::writeFile(target, "audio");
    const QString link = folder() + QStringLiteral("/link.opus");
    ASSERT_TRUE(QFile::link(target, link));
    const QString dangling = folder() + QStringLiteral("/dangling.opus");
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("missing.opus")), dangling));
    sweep(wellAfter());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
}

TEST_F(LocalAudioRetentionManagerTest, AFailedDeleteIsLoggedAndTheSweepGoesOn)
{
    const QString stuck = make(QStringLiteral("a_stuck.opus"));
    const QString other = make(QStringLiteral("b_other.opus"));
    sweep(wellAfter(), [&](const QString &path, QString *error) {
        if (path == stuck) {
            *error = QStringLiteral("Operation not permitted");
            return false;
        }
        return QFile::remove(path);
    });
    EXPECT_TRUE(QFile::exists(stuck));
    EXPECT_FALSE(QFile::exists(other));
    bool logged = false;
    for (const auto &line : m_log.lines())
        logged = logged
            || (line.type == LogType::Error
                && line.text.contains(QStringLiteral("Failed to delete expired local recording"))
                && line.text.contains(QStringLiteral("a_stuck.opus"))
                && line.text.contains(QStringLiteral("Operation not permitted")));
    EXPECT_TRUE(logged);
}

TEST_F(LocalAudioRetentionManagerTest, AMissingFolderIsCreatedAndNothingIsDeleted)
{
    const QString path = m_dir.filePath(QStringLiteral("data/Pelko/Recordings"));
    ASSERT_FALSE(QFileInfo::exists(path));
    sweep(wellAfter());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(LocalAudioRetentionManagerTest, AFolderThatCannotBeMadeIsPassedOver)
{
    test::writeFile(m_dir.filePath(QStringLiteral("data")), "a file where the folder should be");
    EXPECT_TRUE(LocalAudioRetentionManager::recordingDirectories(m_locator).isEmpty());
    sweep(wellAfter()); // nothing to do, nothing thrown
}

struct DateCase {
    const char *name;
    LocalAudioRetentionManager::ResourceValues values;
    std::optional<LocalAudioRetentionManager::ResourceValues> attributes;
    std::optional<int> expectedDay;
};

const QDateTime base(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
LocalAudioRetentionManager::ResourceValues dates(std::optional<int> created, std::optional<int> modified)
{
    LocalAudioRetentionManager::ResourceValues values;
    if (created)
        values.creationDate = base.addDays(*created);
    if (modified)
        values.contentModificationDate = base.addDays(*modified);
    values.isRegularFile = true;
    return values;
}

class RecordingDateTest : public ::testing::TestWithParam<DateCase> { };

TEST_P(RecordingDateTest, TakesTheFirstDateFound)
{
    const auto date = LocalAudioRetentionManager::recordingDate(GetParam().values, GetParam().attributes);
    if (!GetParam().expectedDay) {
        EXPECT_FALSE(date.has_value());
        return;
    }
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(*date, base.addDays(*GetParam().expectedDay));
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordingDateTest,
    ::testing::Values(DateCase { "creation", dates(1, 2), dates(3, 4), 1 },
        // No birth time (a file system without one): eight days of modification are old enough.
        DateCase { "modificationWithoutCreation", dates(std::nullopt, 2), dates(3, 4), 2 },
        DateCase { "attributeCreation", dates(std::nullopt, std::nullopt), dates(3, 4), 3 },
        DateCase { "attributeModification", dates(std::nullopt, std::nullopt), dates(std::nullopt, 4), 4 },
        DateCase { "unreadableAttributes", dates(std::nullopt, std::nullopt), std::nullopt, std::nullopt },
        DateCase { "none", dates(std::nullopt, std::nullopt), dates(std::nullopt, std::nullopt), std::nullopt }),
    test::CaseName());

TEST_F(LocalAudioRetentionManagerTest, ModificationDateCountsWhenTheEntryGivesNoBirthTime)
{
    // The values the sweep reads come from the entry; this is the fall-back a file system
    // without birth times takes.
    const QString file = make(QStringLiteral("old.opus"));
    QFile handle(file);
    ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
    ASSERT_TRUE(handle.setFileTime(QDateTime::currentDateTimeUtc().addDays(-8), QFileDevice::FileModificationTime));
    handle.close();
    auto values = LocalAudioRetentionManager::resourceValues(QFileInfo(file));
    values.creationDate.reset();
    const auto date = LocalAudioRetentionManager::recordingDate(values, std::nullopt);
    ASSERT_TRUE(date.has_value());
    EXPECT_GE(date->secsTo(QDateTime::currentDateTimeUtc()), week);
}

} // namespace
} // namespace lirwen
