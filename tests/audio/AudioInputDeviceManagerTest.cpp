#include "audio/AudioInputDeviceManager.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/FakeAudioDeviceList.h"
#include "support/RawValueRoundTrip.h"
#include "support/RecordingSystemLog.h"
#include "support/TestCase.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using Device = AudioDeviceList::Device;
const Device macbook { 1, QStringLiteral("MacBook Pro Microphone"), QStringLiteral("BuiltInMicrophoneDevice") };
const Device builtInPulse { 2, QStringLiteral("Built-in Audio Analog Stereo"),
    QStringLiteral("alsa_input.pci.analog-stereo") };
const Device usb { 3, QStringLiteral("USB Microphone"), QStringLiteral("alsa_input.usb-mic") };
const Device headset { 4, QStringLiteral("Headset"), QStringLiteral("bluez_input.headset") };
const Device noUID { 5, QStringLiteral("Nameless"), QString() };

AudioInputDevice device(const Device &d)
{
    return { d.id, d.name, d.uid };
}

class AudioInputDeviceManagerTest : public ::testing::Test {
protected:
    std::unique_ptr<AudioInputDeviceManager> make()
    {
        return std::make_unique<AudioInputDeviceManager>(m_devices, m_center, m_defaults);
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    std::optional<QString> storedMode() const
    {
        return m_defaults.stringValue(AudioInputDeviceManager::selectionModeKey);
    }
    std::optional<QString> storedUID() const
    {
        return m_defaults.stringValue(AudioInputDeviceManager::selectedDeviceUIDKey);
    }

    NotificationCenter m_center;
    test::FakeAudioDeviceList m_devices { m_center };
    UserDefaults m_defaults;
    test::RecordingSystemLog m_log;
};

// The first start picks a built-in microphone as a specific device, else follows the default.
struct FirstStartCase {
    const char *name;
    QList<Device> devices;
    std::optional<QString> expectedUID;
};

class FirstStartTest : public AudioInputDeviceManagerTest, public ::testing::WithParamInterface<FirstStartCase> { };

TEST_P(FirstStartTest, ChoosesTheBuiltInMicrophoneWhenThereIsOne)
{
    const auto &param = GetParam();
    m_devices.reset(param.devices, param.devices.isEmpty() ? std::nullopt : std::optional(param.devices.first()));
    const auto manager = make();
    EXPECT_EQ(manager->selectionMode(),
        param.expectedUID ? DeviceSelectionMode::Specific : DeviceSelectionMode::SystemDefault);
    EXPECT_EQ(manager->selectedDeviceUID(), param.expectedUID);
    EXPECT_EQ(storedMode(), param.expectedUID ? QStringLiteral("specific") : QStringLiteral("system_default"));
    EXPECT_EQ(storedUID(), param.expectedUID);
}

INSTANTIATE_TEST_SUITE_P(Devices, FirstStartTest,
    ::testing::Values(FirstStartCase { "MacBook", { usb, macbook }, macbook.uid },
        FirstStartCase { "PulseBuiltIn", { usb, builtInPulse }, builtInPulse.uid },
        FirstStartCase { "UsbOnly", { usb }, std::nullopt }, FirstStartCase { "None", {}, std::nullopt }),
    test::CaseName());

TEST_F(AudioInputDeviceManagerTest, AStoredModeThatIsNoRawValueCountsAsAFirstStart)
{
    m_defaults.set(AudioInputDeviceManager::selectionModeKey, QStringLiteral("automatic"));
    m_devices.reset({ macbook }, macbook);
    EXPECT_EQ(make()->selectedDeviceUID(), macbook.uid);
    m_defaults.set(AudioInputDeviceManager::selectionModeKey, qint64(3)); // not a string
    EXPECT_EQ(make()->selectionMode(), DeviceSelectionMode::Specific);
}

TEST_F(AudioInputDeviceManagerTest, AStoredSystemDefaultKeepsItsStoredUIDButUsesTheDefault)
{
    m_defaults.set(AudioInputDeviceManager::selectionModeKey, QStringLiteral("system_default"));
    m_defaults.set(AudioInputDeviceManager::selectedDeviceUIDKey, usb.uid);
    m_devices.reset({ usb, headset }, headset);
    const auto manager = make();
    EXPECT_EQ(manager->selectedDeviceUID(), usb.uid);
    EXPECT_EQ(manager->effectiveDevice(), device(headset));
}

TEST_F(AudioInputDeviceManagerTest, AnUnpluggedChoiceFallsBackToTheDefaultUntilItReturns)
{
    m_defaults.set(AudioInputDeviceManager::selectionModeKey, QStringLiteral("specific"));
    m_defaults.set(AudioInputDeviceManager::selectedDeviceUIDKey, headset.uid);
    m_devices.reset({ usb }, usb);
    const auto manager = make();
    EXPECT_EQ(manager->effectiveDevice(), device(usb));
    EXPECT_EQ(storedUID(), headset.uid);

    QSignalSpy listChanged(manager.get(), &AudioInputDeviceManager::inputDevicesChanged);
    m_devices.setDevices({ usb, headset });
    EXPECT_EQ(manager->effectiveDevice(), device(usb)); // handled on a later turn
    settle();
    EXPECT_EQ(listChanged.count(), 1);
    EXPECT_EQ(manager->effectiveDevice(), device(headset));
    EXPECT_TRUE(m_log.contains(QStringLiteral("[setupDeviceChangeListener()] Device list changed")));
}

TEST_F(AudioInputDeviceManagerTest, DevicesWithoutUIDAreLeftOutAndTheFirstOfTwoEqualUIDsWins)
{
    const Device twin { 9, QStringLiteral("Twin"), usb.uid };
    m_devices.reset({ noUID, usb, twin }, noUID);
    const auto manager = make();
    EXPECT_EQ(manager->inputDevices(), (QList<AudioInputDevice> { device(usb), device(twin) }));
    EXPECT_EQ(manager->currentSystemDefault(), std::nullopt);
    manager->selectDevice(device(twin));
    EXPECT_EQ(manager->effectiveDevice(), device(usb));
}

TEST_F(AudioInputDeviceManagerTest, RefreshWithoutChangeNotifiesNobodyButLogs)
{
    m_devices.reset({ usb }, std::nullopt);
    const auto manager = make();
    QSignalSpy listChanged(manager.get(), &AudioInputDeviceManager::inputDevicesChanged);
    QSignalSpy defaultChanged(manager.get(), &AudioInputDeviceManager::currentSystemDefaultChanged);
    manager->refreshDevices();
    EXPECT_EQ(listChanged.count(), 0);
    EXPECT_EQ(defaultChanged.count(), 0);
    EXPECT_TRUE(m_log.contains(QStringLiteral("Refreshed input devices default_device_name=none device_count=1")));

    m_devices.reset({ usb }, usb);
    manager->refreshDevices();
    EXPECT_EQ(defaultChanged.count(), 1);
}

TEST_F(AudioInputDeviceManagerTest, SelectingWritesBothSettingsEvenWithoutAChange)
{
    m_devices.reset({ usb, headset }, usb);
    const auto manager = make();
    manager->selectDevice(device(headset));
    QSignalSpy modeChanged(manager.get(), &AudioInputDeviceManager::selectionModeChanged);
    QSignalSpy uidChanged(manager.get(), &AudioInputDeviceManager::selectedDeviceUIDChanged);
    m_defaults.remove(AudioInputDeviceManager::selectionModeKey);
    manager->selectDevice(device(headset));
    EXPECT_EQ(modeChanged.count(), 0);
    EXPECT_EQ(uidChanged.count(), 0);
    EXPECT_EQ(storedMode(), QStringLiteral("specific"));
    EXPECT_EQ(storedUID(), headset.uid);
    EXPECT_TRUE(m_log.contains(QStringLiteral("Selected input device device_name=Headset")));

    manager->useSystemDefault();
    EXPECT_EQ(storedMode(), QStringLiteral("system_default"));
    EXPECT_FALSE(m_defaults.contains(AudioInputDeviceManager::selectedDeviceUIDKey));
    EXPECT_EQ(manager->effectiveDevice(), device(usb));
    EXPECT_TRUE(m_log.contains(QStringLiteral("Using system default input device")));
}

TEST_F(AudioInputDeviceManagerTest, ANewDefaultIsPickedUpAfterItsNotification)
{
    m_devices.reset({ usb, headset }, usb);
    const auto manager = make();
    manager->useSystemDefault();
    m_devices.setDefault(headset);
    settle();
    EXPECT_EQ(manager->effectiveDevice(), device(headset));
    EXPECT_TRUE(m_log.contains(QStringLiteral("Default input device changed")));
}

INSTANTIATE_TYPED_TEST_SUITE_P(Audio, RawValueRoundTrip, DeviceSelectionMode);

} // namespace
} // namespace lirwen
