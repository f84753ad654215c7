#include "audio/SystemVolumeDucker.h"

#include "platform/UserDefaults.h"
#include "support/FakeSystemVolume.h"
#include "support/RecordingSystemLog.h"
#include "support/TestCase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace lirwen {
namespace {

using test::FakeSystemVolume;

const QString speakers = QStringLiteral("speakers");
const QString headphones = QStringLiteral("headphones");

OutputVolume level(QList<double> channels, std::optional<bool> muted = false)
{
    return { std::move(channels), muted };
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class SystemVolumeDuckerTest : public ::testing::Test {
protected:
    SystemVolumeDuckerTest()
    {
        volume.addSink(speakers, level({ 0.5, 0.5 }));
        volume.defaultSink = speakers;
    }
    QString statePath() const { return dir.filePath(SystemVolumeDucker::stateFileName); }
    QJsonObject stateFile() const
    {
        QFile file(statePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    int linesContaining(const QString &text) const
    {
        int n = 0;
        for (const auto &line : log.lines())
            n += line.text.contains(text) ? 1 : 0;
        return n;
    }

    QTemporaryDir dir;
    test::RecordingSystemLog log;
    FakeSystemVolume volume;
    UserDefaults defaults;
    SystemVolumeDucker ducker { volume, defaults, statePath() };
};

struct IntensityCase {
    const char *name;
    QVariant stored; // invalid: absent
    double expected;
};

class DuckIntensityTest : public SystemVolumeDuckerTest, public ::testing::WithParamInterface<IntensityCase> { };

TEST_P(DuckIntensityTest, LowersByTheIntensityAndRestoresExactly)
{
    if (GetParam().stored.isValid())
        defaults.set(SystemVolumeDucker::intensitySetting.key(), GetParam().stored);
    EXPECT_DOUBLE_EQ(ducker.duckIntensity(), GetParam().expected);
    ducker.duck();
    const double lowered = 0.5 * GetParam().expected;
    EXPECT_EQ(volume.sinks[speakers].channels, QList<double>({ lowered, lowered }));
    EXPECT_EQ(volume.sinks[speakers].muted, lowered == 0.0);
    ducker.unduck();
    EXPECT_EQ(volume.sinks[speakers], level({ 0.5, 0.5 }, false));
}

INSTANTIATE_TEST_SUITE_P(Settings, DuckIntensityTest,
    ::testing::Values(IntensityCase { "absent", {}, 0.2 }, IntensityCase { "zero", 0.0, 0.0 },
        IntensityCase { "half", 0.5, 0.5 }, IntensityCase { "one", 1.0, 1.0 },
        IntensityCase { "integer", qint64(1), 1.0 }, IntensityCase { "above", 1.5, 1.0 },
        IntensityCase { "below", -0.3, 0.0 }, IntensityCase { "text", QStringLiteral("0.5"), 0.2 },
        IntensityCase { "bool", true, 0.2 },
        IntensityCase { "infinite", std::numeric_limits<double>::infinity(), 0.2 }),
    test::CaseName());

TEST_F(SystemVolumeDuckerTest, KeepsTheBalanceAndLevelsAbove100PercentAndLogs)
{
    volume.sinks[speakers] = level({ 1.5, 0.75 }, true);
    ducker.duck();
    EXPECT_NEAR(volume.sinks[speakers].channels.value(0), 0.3, 1e-12);
    EXPECT_NEAR(volume.sinks[speakers].channels.value(1), 0.15, 1e-12);
    EXPECT_TRUE(log.contains(QStringLiteral("Device being ducked currentVolume=1.5 deviceID=speakers")));
    ducker.unduck();
    EXPECT_EQ(volume.sinks[speakers], level({ 1.5, 0.75 }, true));
}

TEST_F(SystemVolumeDuckerTest, MuteStaysUntouchedWithoutAMuteSwitch)
{
    volume.sinks[speakers] = level({ 0.5, 0.5 }, std::nullopt);
    defaults.set(SystemVolumeDucker::intensitySetting.key(), 0.0);
    ducker.duck();
    EXPECT_EQ(volume.sinks[speakers], level({ 0.0, 0.0 }, std::nullopt));
    ducker.unduck();
    EXPECT_EQ(volume.sinks[speakers], level({ 0.5, 0.5 }, std::nullopt));
    EXPECT_FALSE(volume.writes.contains(QStringLiteral("mute speakers false")));
}

TEST_F(SystemVolumeDuckerTest, DisabledDoesNothingAndRepeatedCallsAreHarmless)
{
    defaults.set(SystemVolumeDucker::enabledSetting.key(), false);
    ducker.duck();
    ducker.unduck();
    EXPECT_TRUE(volume.writes.isEmpty());

    defaults.set(SystemVolumeDucker::enabledSetting.key(), true);
    ducker.duck();
    ducker.duck();
    EXPECT_EQ(volume.writes, QStringList({ QStringLiteral("volume speakers 0.1,0.1") }));
    ducker.unduck();
    ducker.unduck();
    EXPECT_EQ(volume.writes.size(), 3); // lowered, restored, mute given back
    EXPECT_EQ(volume.sinks[speakers], level({ 0.5, 0.5 }));
}

TEST_F(SystemVolumeDuckerTest, FollowsASwitchOfTheDefaultOutput)
{
    volume.addSink(headphones, level({ 0.8, 0.4 }, true));
    ducker.duck();
    volume.setDefault(headphones);
    settle();
    EXPECT_EQ(volume.sinks[speakers], level({ 0.5, 0.5 }));
    EXPECT_EQ(volume.sinks[headphones].channels[0], 0.2 * 0.8);
    EXPECT_EQ(volume.sinks[headphones].channels[1], 0.2 * 0.4);
    EXPECT_TRUE(log.contains(
        QStringLiteral("Default output device changed isDucking=true newDeviceID=headphones oldDeviceID=speakers")));
    EXPECT_EQ(stateFile().value(QStringLiteral("sink")).toString(), headphones);
    ducker.unduck();
    EXPECT_EQ(volume.sinks[headphones], level({ 0.8, 0.4 }, true));
    EXPECT_EQ(volume.sinks[speakers], level({ 0.5, 0.5 }));

    // No longer observed.
    const auto writes = volume.writes;
    volume.setDefault(speakers);
    settle();
    EXPECT_EQ(volume.writes, writes);
}

TEST_F(SystemVolumeDuckerTest, AnEventForTheSinkAlreadyLoweredChangesNothing)
{
    ducker.duck();
    const auto writes = volume.writes;
    volume.setDefault(speakers);
    settle();
    EXPECT_EQ(volume.writes, writes);
    ducker.unduck();
    EXPECT_EQ(volume.sinks[speakers], level({ 0.5, 0.5 }));
}

TEST_F(SystemVolumeDuckerTest, AVanishedSinkIsNeverStoodInForAndIsRestoredWhenItReturns)
{
    volume.addSink(headphones, level({ 0.8, 0.8 }));
    volume.defaultSink = headphones;
    ducker.duck();
    const OutputVolume lowered = volume.sinks[headphones];
    volume.removeSink(headphones);
    volume.defaultSink = speakers; // no event yet: the sink vanished just before the stop
    const auto writes = volume.writes;
    ducker.unduck();
    EXPECT_EQ(volume.writes, writes); // the speakers keep their own level
    EXPECT_EQ(linesContaining(QStringLiteral("Failed to restore volume")), 1);
    ASSERT_TRUE(ducker.savedState());
    EXPECT_TRUE(QFile::exists(statePath()));

    // Back with the lowered level (the server remembers it): the next ducking puts it back first.
    volume.addSink(headphones, lowered);
    volume.defaultSink = headphones;
    ducker.duck();
    ducker.unduck();
    EXPECT_EQ(volume.sinks[headphones], level({ 0.8, 0.8 }));
    EXPECT_FALSE(QFile::exists(statePath()));
}

TEST_F(SystemVolumeDuckerTest, AFailedRestoreKeepsTheStateForTheSameSink)
{
    ducker.duck();
    volume.refusing << speakers;
    ducker.unduck();
    EXPECT_EQ(linesContaining(QStringLiteral("Failed to restore volume")), 1);
    volume.refusing.clear();
    // Still lowered: the level before it is what the next ducking lowers from and restores.
    ducker.duck();
    EXPECT_EQ(volume.sinks[speakers].channels, QList<double>({ 0.1, 0.1 }));
    ducker.unduck();
    EXPECT_EQ(volume.sinks[speakers], level({ 0.5, 0.5 }));
}

TEST_F(SystemVolumeDuckerTest, NothingToLowerLeavesNothingSaved)
{
    for (const bool reachable : { false, true }) {
        volume.reachable = reachable;
        volume.defaultSink = reachable ? std::optional<QString>() : speakers;
        ducker.duck();
        EXPECT_TRUE(ducker.isDucking());
        EXPECT_FALSE(ducker.savedState());
        ducker.unduck();
        EXPECT_FALSE(ducker.isDucking());
    }
    EXPECT_TRUE(volume.writes.isEmpty());
    EXPECT_FALSE(QFile::exists(statePath()));
}

TEST_F(SystemVolumeDuckerTest, TheStateFileHoldsBothLevelsWhileLowered)
{
    ducker.duck();
    const QJsonObject state = stateFile();
    EXPECT_EQ(state.value(QStringLiteral("sink")).toString(), speakers);
    EXPECT_EQ(QJsonDocument(state.value(QStringLiteral("saved")).toObject()).toJson(QJsonDocument::Compact),
        QByteArray(R"({"channels":[0.5,0.5],"muted":false})"));
    EXPECT_EQ(QJsonDocument(state.value(QStringLiteral("lowered")).toObject()).toJson(QJsonDocument::Compact),
        QByteArray(R"({"channels":[0.1,0.1],"muted":false})"));
    EXPECT_EQ(QFile(statePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    ducker.unduck();
    EXPECT_FALSE(QFile::exists(statePath()));
}

struct RecoveryCase {
    const char *name;
    std::optional<OutputVolume> sinkNow; // absent: the sink is away
    OutputVolume expected;
    bool fileKept;
};

class CrashRecoveryTest : public SystemVolumeDuckerTest, public ::testing::WithParamInterface<RecoveryCase> { };

TEST_P(CrashRecoveryTest, PutsBackOnlyALevelStillLowered)
{
    {
        SystemVolumeDucker crashed(volume, defaults, statePath());
        crashed.duck(); // and never unducked
    }
    volume.removeSink(speakers);
    if (GetParam().sinkNow)
        volume.addSink(speakers, *GetParam().sinkNow);
    ducker.recoverAfterCrash();
    if (GetParam().sinkNow) {
        EXPECT_EQ(volume.sinks[speakers], GetParam().expected);
    }
    EXPECT_EQ(QFile::exists(statePath()), GetParam().fileKept);
    EXPECT_EQ(bool(ducker.savedState()), GetParam().fileKept);
}

INSTANTIATE_TEST_SUITE_P(States, CrashRecoveryTest,
    ::testing::Values(RecoveryCase { "stillLowered", level({ 0.1, 0.1 }), level({ 0.5, 0.5 }), false },
        RecoveryCase { "roundedByTheServer", level({ 0.100007, 0.1 }), level({ 0.5, 0.5 }), false },
        RecoveryCase { "setByTheUser", level({ 0.3, 0.3 }), level({ 0.3, 0.3 }), false },
        RecoveryCase { "mutedByTheUser", level({ 0.1, 0.1 }, true), level({ 0.1, 0.1 }, true), false },
        RecoveryCase { "away", std::nullopt, {}, true }),
    test::CaseName());

TEST_F(SystemVolumeDuckerTest, AnUnreadableStateFileIsKeptAside)
{
    for (const QByteArray &bad : { QByteArray("{not json"), QByteArray(R"({"sink":"speakers","saved":{}})"),
             QByteArray(R"({"sink":"speakers","saved":{"channels":[-1]},"lowered":{"channels":[0.1]}})") }) {
        QFile file(statePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bad);
        file.close();
        ducker.recoverAfterCrash();
        EXPECT_FALSE(QFile::exists(statePath())) << bad.constData();
        const QStringList aside = QDir(dir.path()).entryList({ SystemVolumeDucker::stateFileName + "*" });
        EXPECT_TRUE(std::any_of(aside.begin(), aside.end(), [](const QString &n) { return n.contains("unreadable"); }));
    }
    EXPECT_TRUE(volume.writes.isEmpty());
}

} // namespace
} // namespace lirwen
