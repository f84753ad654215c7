#include "snapshots/MicrophoneRig.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using Device = AudioDeviceList::Device;

namespace {

struct LitCase {
    double level;
    int lit;
};

class LitBars : public ::testing::TestWithParam<LitCase> { };

TEST_P(LitBars, OfFifteen)
{
    EXPECT_EQ(MicrophoneSetupViewModel::litBarCount(GetParam().level, 15), GetParam().lit);
}

INSTANTIATE_TEST_SUITE_P(Levels, LitBars,
    ::testing::Values(LitCase { -0.5, 0 }, LitCase { 0.01, 0 }, LitCase { 0.019, 0 }, LitCase { 0.02, 1 },
        LitCase { 0.1, 2 }, LitCase { 0.5, 8 }, LitCase { 0.97, 15 }, LitCase { 1.0, 15 }, LitCase { 1.3, 15 },
        LitCase { std::nan(""), 0 }));

const Device macBook { 1, QStringLiteral("MacBook Pro Microphone"), QStringLiteral("mb") };
const Device builtInAnalog { 2, QStringLiteral("Built-in Audio Analog Stereo"), QStringLiteral("alsa_input.pci") };
const Device upperUid { 3, QStringLiteral("Internal Mic"), QStringLiteral("X-BuiltInMicrophoneDevice") };
const Device airPods { 4, QStringLiteral("JO'S AIRPODS PRO"), QStringLiteral("bluez_input.aa") };
const Device usb { 5, QStringLiteral("USB Microphone"), QStringLiteral("usb") };

QStringList titles(const QVariantList &rows)
{
    QStringList out;
    for (const QVariant &row : rows) {
        const QVariantMap map = row.toMap();
        out << map.value(QStringLiteral("kind")).toString() + QLatin1Char(':')
                + map.value(QStringLiteral("title")).toString()
                + (map.value(QStringLiteral("isSelected")).toBool() ? QStringLiteral(" *") : QString());
    }
    return out;
}

struct GroupCase {
    const char *name;
    QList<Device> devices;
    QStringList rows;
};

class PickerGroups : public ::testing::TestWithParam<GroupCase> { };

TEST_P(PickerGroups, AutoThenBuiltInThenOthers)
{
    MicrophoneRig rig(GetParam().devices);
    EXPECT_EQ(titles(rig.make().pickerRows()), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Devices, PickerGroups,
    ::testing::Values(GroupCase { "none", {}, { "auto:Auto Detect *" } },
        // Of two built-ins the first gets the row and the second is listed nowhere.
        GroupCase {
            "twoBuiltIns", { macBook, builtInAnalog }, { "auto:Auto Detect *", "builtIn:Built-in microphone" } },
        GroupCase { "upperCaseUid", { usb, upperUid },
            { "auto:Auto Detect *", "builtIn:Built-in microphone", "divider:", "heading:Other microphones",
                "device:USB Microphone" } },
        GroupCase { "othersOnly", { airPods, usb },
            { "auto:Auto Detect *", "divider:", "heading:Other microphones", "device:JO'S AIRPODS PRO",
                "device:USB Microphone" } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MicrophoneSetup, AirPodsNoteOnlyOnAirPods)
{
    MicrophoneRig rig({ airPods, usb });
    const QVariantList rows = rig.make().pickerRows();
    EXPECT_EQ(rows.at(3).toMap().value(QStringLiteral("subtitle")).toString(), MicrophoneSetupViewModel::airPodsNote);
    EXPECT_EQ(rows.at(4).toMap().value(QStringLiteral("subtitle")).toString(), QString());
}

TEST(MicrophoneSetup, ChoosingMovesTheCheckAndAStaleUidChecksNothing)
{
    MicrophoneRig rig({ macBook, usb, airPods });
    MicrophoneSetupViewModel &model = rig.make();
    QSignalSpy rowsChanged(&model, &MicrophoneSetupViewModel::pickerRowsChanged);
    model.choose(5); // the AirPods
    EXPECT_EQ(rig.manager.selectedDeviceUID(), airPods.uid);
    EXPECT_EQ(titles(model.pickerRows()).at(5), "device:JO'S AIRPODS PRO *");
    EXPECT_GE(rowsChanged.count(), 1);
    model.choose(1);
    EXPECT_EQ(rig.manager.selectedDeviceUID(), macBook.uid);
    model.choose(2); // the divider does nothing
    EXPECT_EQ(rig.manager.selectedDeviceUID(), macBook.uid);
    model.choose(0);
    EXPECT_EQ(rig.manager.selectionMode(), DeviceSelectionMode::SystemDefault);

    rig.manager.setSelectionMode(DeviceSelectionMode::Specific);
    rig.manager.setSelectedDeviceUID(QStringLiteral("gone"));
    for (const QString &row : titles(model.pickerRows()))
        EXPECT_FALSE(row.endsWith(QStringLiteral(" *"))) << row.toStdString();
}

// The delayed start belongs to the step: leaving within the pause opens no capture.
TEST(MicrophoneSetup, LeavingWithinThePauseOpensNoCapture)
{
    MicrophoneRig rig({ macBook });
    MicrophoneSetupViewModel &model = rig.make();
    model.appeared();
    rig.clock.advance(std::chrono::milliseconds(150));
    model.disappeared();
    rig.clock.advance(std::chrono::milliseconds(500));
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(rig.capture->startCount(), 0);
    EXPECT_FALSE(model.monitor().isMonitoring());
}

TEST(MicrophoneSetup, StartsAfterThePauseAndStopsOnLeaving)
{
    MicrophoneRig rig({ macBook });
    MicrophoneSetupViewModel &model = rig.make();
    model.appeared();
    rig.clock.advance(std::chrono::milliseconds(199));
    EXPECT_EQ(rig.capture->startCount(), 0);
    rig.clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return model.monitor().isMonitoring(); }));
    EXPECT_EQ(rig.capture->runningDeviceUID(), macBook.uid);
    model.disappeared();
    EXPECT_FALSE(model.monitor().isMonitoring());
    EXPECT_EQ(model.litBarCount(), 0);
}

TEST(MicrophoneSetup, MeterFollowsTheLevelAndDescribesIt)
{
    MicrophoneRig rig({ macBook });
    MicrophoneSetupViewModel &model = rig.make();
    // -30 dBFS is half way up the meter.
    ASSERT_TRUE(rig.showRMS(0.0316228f));
    EXPECT_EQ(model.litBarCount(), 8);
    EXPECT_EQ(model.meterDescription(), "8 of 15");
}

TEST(MicrophoneSetup, EveryClosingOfTheSheetRestartsOnTheChoice)
{
    MicrophoneRig rig({ macBook, usb });
    MicrophoneSetupViewModel &model = rig.make();
    runTask(model.monitor().startMonitoring());
    ASSERT_EQ(rig.capture->runningDeviceUID(), macBook.uid);

    model.openPicker();
    EXPECT_TRUE(model.showMicPicker());
    model.choose(4);
    model.pickerClosed();
    EXPECT_FALSE(model.showMicPicker());
    ASSERT_TRUE(waitUntil([&] { return rig.capture->runningDeviceUID() == usb.uid; }));

    const int starts = rig.capture->startCount();
    model.openPicker();
    model.pickerClosed();
    ASSERT_TRUE(waitUntil([&] { return rig.capture->startCount() > starts; }));
    EXPECT_EQ(rig.capture->runningDeviceUID(), usb.uid);
}

TEST(MicrophoneSetup, DeniedShowsTheWarningAndAClosedSheetTriesAgain)
{
    MicrophoneRig rig({ macBook });
    rig.access.status = AudioAuthorizationStatus::Denied;
    MicrophoneSetupViewModel &model = rig.make();
    runTask(model.monitor().startMonitoring());
    EXPECT_TRUE(model.authorizationDenied());
    EXPECT_EQ(rig.capture->startCount(), 0);

    rig.access.status = AudioAuthorizationStatus::Authorized;
    model.openPicker();
    model.pickerClosed();
    ASSERT_TRUE(waitUntil([&] { return model.monitor().isMonitoring(); }));
    EXPECT_FALSE(model.authorizationDenied());
}

TEST(MicrophoneSetup, UnpluggedDeviceLeavesTheMeterDarkWithoutACrash)
{
    MicrophoneRig rig({ usb });
    rig.capture->setUnplugged(usb.uid);
    MicrophoneSetupViewModel &model = rig.make();
    runTask(model.monitor().startMonitoring());
    EXPECT_FALSE(model.monitor().isMonitoring());
    EXPECT_EQ(model.litBarCount(), 0);
}

} // namespace
