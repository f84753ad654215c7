#pragma once

#include "audio/AudioInputDeviceManager.h"
#include "audio/MicrophoneInputLevelMonitor.h"
#include "onboarding/MicrophoneSetupViewModel.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/WavFile.h"
#include "support/FakeAudioDeviceList.h"
#include "support/FakeCaptureUnit.h"
#include "support/FakeMicrophoneAccess.h"
#include "support/ManualClock.h"
#include "support/TestEnvironment.h"

#include <QObject>
#include <memory>

namespace lirwen::test {

// The microphone step on the fake capture unit, device list and microphone access.
class MicrophoneRig : public QObject {
public:
    using Device = AudioDeviceList::Device;

    explicit MicrophoneRig(QList<Device> list = {}, QObject *parent = nullptr)
        : QObject(parent)
    {
        devices.reset(list, list.isEmpty() ? std::nullopt : std::optional<Device>(list.first()));
        manager.refreshDevices();
        manager.useSystemDefault();
        capture->setAudio(constant(0.0f));
    }
    ~MicrophoneRig() override
    {
        model.reset();
        waitUntil([] { return false; }, 30);
    }

    MicrophoneSetupViewModel &make()
    {
        auto monitor = std::make_unique<MicrophoneInputLevelMonitor>(
            manager, access, FakeCaptureUnit::factory(capture), clock, center);
        monitor->setRetrySleep([](std::chrono::milliseconds) {});
        model = std::make_unique<MicrophoneSetupViewModel>(manager, std::move(monitor), clock);
        return *model;
    }

    // A constant signal: its RMS is its value.
    static WavFile constant(float value, double seconds = 1.0)
    {
        return WavFile { 48000.0, 1, std::vector<float>(size_t(48000 * seconds), value) };
    }

    // Runs the meter on a signal of this RMS until the level reaches the step.
    bool showRMS(float rms)
    {
        capture->setAudio(constant(rms));
        runTask(model->monitor().startMonitoring());
        const int expected = MicrophoneSetupViewModel::litBarCount(
            MicrophoneInputLevelMonitor::levelForRMS(rms), MicrophoneSetupViewModel::meterBars);
        return waitUntil([&] {
            capture->play(480);
            return model->litBarCount() == expected;
        });
    }

    NotificationCenter center;
    FakeAudioDeviceList devices { center };
    UserDefaults defaults;
    AudioInputDeviceManager manager { devices, center, defaults };
    FakeMicrophoneAccess access;
    ManualClock clock;
    std::shared_ptr<FakeCaptureScript> capture = std::make_shared<FakeCaptureScript>();
    std::unique_ptr<MicrophoneSetupViewModel> model;
};

} // namespace lirwen::test
