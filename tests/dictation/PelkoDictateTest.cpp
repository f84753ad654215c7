// The dictation tool on the real stack, under the test services: its sound server (ducking
// "speakers"), its virtual microphone, and the fake backend of this process.
#include "dictionary/DictionaryStore.h"
#include "platform/AppFolders.h"
#include "platform/Env.h"
#include "support/FakeBackend.h"
#include "support/FakeRealtimePeer.h"
#include "support/ManualClock.h"
#include "support/PulseOutput.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#ifdef PELKO_DICTATE_PATH

namespace lirwen {
namespace {

using test::PulseOutput;

class PelkoDictateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PulseOutput::available())
            GTEST_SKIP() << "needs the PulseAudio of scripts/with-test-services.sh";
        output.emplace();
        ASSERT_TRUE(PulseOutput::setVolumePercent(PulseOutput::speakers, 50));
        env.set(QStringLiteral("HOME"), dir.path());
        for (const char *name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            env.set(QString::fromLatin1(name), dir.filePath(QString::fromLatin1(name)));
    }
    void TearDown() override
    {
        if (process && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(10000);
        }
        process.reset();
        output.reset();
    }

    void launch(const QStringList &arguments = {})
    {
        process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("API_BASE_URL"), backend.baseURL());
        environment.insert(QStringLiteral("PELKO_ACCESS_TOKEN"), QStringLiteral("tok"));
        for (const char *name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            environment.insert(QString::fromLatin1(name), env.value(QString::fromLatin1(name)).value_or(QString()));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(PELKO_DICTATE_PATH), arguments);
        ASSERT_TRUE(process->waitForStarted(30000));
    }
    // The next output line as JSON, waiting up to 30 s (the fake backend answers meanwhile).
    QJsonObject nextLine()
    {
        test::waitUntil([&] { return process->canReadLine() || process->state() == QProcess::NotRunning; }, 30000);
        const QByteArray line = process->readLine();
        return QJsonDocument::fromJson(line).object();
    }
    int finish()
    {
        test::waitUntil([&] { return process->state() == QProcess::NotRunning; }, 30000);
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    }
    QString logText() const
    {
        QProcess jq;
        jq.start(QStringLiteral("jq"),
            { QStringLiteral("-r"), QStringLiteral(".message"),
                AppFolders(env).logs() + QStringLiteral("/pelko.log") });
        jq.waitForFinished(30000);
        return QString::fromUtf8(jq.readAllStandardOutput());
    }
    QStringList recordings() const
    {
        return QDir(AppFolders(env).applicationSupport() + QStringLiteral("/Recordings")).entryList(QDir::Files);
    }

    QTemporaryDir dir;
    MapEnv env;
    std::optional<PulseOutput> output;
    test::FakeBackend backend;
    test::FakeRealtimePeer peer { backend };
    std::unique_ptr<QProcess> process;
};

TEST_F(PelkoDictateTest, StartsWithTheStoredDictionaryAndCancels)
{
    {
        test::ManualClock clock;
        DictionaryStore store(AppFolders(env), clock);
        store.addTerm(QStringLiteral("Lirwen"), false);
        store.addTerm(QStringLiteral("Pelko"), false);
        store.save();
    }
    launch({ QStringLiteral("--feature"), QStringLiteral("knowledge") });
    const QJsonObject started = nextLine();
    EXPECT_EQ(started.value(QStringLiteral("event")).toString(), QStringLiteral("started"));
    EXPECT_EQ(started.value(QStringLiteral("realtime")), QJsonValue(true));
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), QList<int>({ 10, 10 }));
    const QJsonArray vocabulary
        = peer.frames(QStringLiteral("start")).value(0).value(QStringLiteral("vocabulary")).toArray();
    EXPECT_EQ(vocabulary, QJsonArray({ QStringLiteral("Lirwen"), QStringLiteral("Pelko") }));

    process->write("cancel\n");
    EXPECT_EQ(nextLine().value(QStringLiteral("event")).toString(), QStringLiteral("cancelled"));
    EXPECT_EQ(finish(), 3);
    EXPECT_TRUE(test::waitUntil([&] { return peer.closeCodes().value(0) == 1001; }));
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), QList<int>({ 50, 50 }));
    EXPECT_TRUE(recordings().isEmpty());
}

TEST_F(PelkoDictateTest, ARefusedUpgradeFallsBackAndSaysSoInTheLog)
{
    peer.refuseUpgrade(401);
    launch({ QStringLiteral("--cancel-after"), QStringLiteral("1") });
    const QJsonObject started = nextLine();
    EXPECT_EQ(started.value(QStringLiteral("event")).toString(), QStringLiteral("started"));
    EXPECT_EQ(started.value(QStringLiteral("realtime")), QJsonValue(false));
    EXPECT_EQ(nextLine().value(QStringLiteral("event")).toString(), QStringLiteral("cancelled"));
    EXPECT_EQ(finish(), 3);
    EXPECT_TRUE(logText().contains(QStringLiteral("Realtime Scribe unavailable; will fall back to batch /process")));
}

// Killed while the volume is lowered: it stays lowered until the next run puts it back, or
// keeps the level the user set meanwhile.
class PelkoDictateCrashTest : public PelkoDictateTest, public ::testing::WithParamInterface<bool> { };

TEST_P(PelkoDictateCrashTest, TheNextRunRecoversTheVolume)
{
    const bool userChangedIt = GetParam();
    launch();
    ASSERT_EQ(nextLine().value(QStringLiteral("event")).toString(), QStringLiteral("started"));
    ASSERT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), QList<int>({ 10, 10 }));
    process->kill();
    process->waitForFinished(30000);
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), QList<int>({ 10, 10 }));
    if (userChangedIt) {
        ASSERT_TRUE(PulseOutput::setVolumePercent(PulseOutput::speakers, 30));
    }

    launch();
    ASSERT_EQ(nextLine().value(QStringLiteral("event")).toString(), QStringLiteral("started"));
    ::kill(pid_t(process->processId()), SIGTERM);
    EXPECT_EQ(nextLine().value(QStringLiteral("event")).toString(), QStringLiteral("cancelled"));
    EXPECT_EQ(finish(), 3);
    const int expected = userChangedIt ? 30 : 50;
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), QList<int>({ expected, expected }));
    EXPECT_FALSE(QFile::exists(AppFolders(env).applicationSupport() + QStringLiteral("/volume-ducking.json")));
}

INSTANTIATE_TEST_SUITE_P(Levels, PelkoDictateCrashTest, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("setMeanwhile") : std::string("leftLowered"); });

TEST_F(PelkoDictateTest, WrongUsageExitsWith2)
{
    for (const QStringList &arguments : { QStringList { QStringLiteral("--feature"), QStringLiteral("telepathy") },
             QStringList { QStringLiteral("--cancel-after"), QStringLiteral("soon") },
             QStringList { QStringLiteral("--bogus") } }) {
        launch(arguments);
        EXPECT_EQ(finish(), 2) << arguments.join(' ').toStdString();
    }
}

} // namespace
} // namespace lirwen

#endif
