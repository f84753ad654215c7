#pragma once

#include "audio/AudioInputDeviceManager.h"
#include "audio/AudioRecorder.h"
#include "audio/RecordingFileLocator.h"
#include "platform/AppFolders.h"
#include "platform/Env.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/FakeAudioDeviceList.h"
#include "support/FakeCaptureUnit.h"
#include "support/ManualClock.h"
#include "support/RecordingCrashReporter.h"
#include "support/RecordingSystemLog.h"

#include <QTemporaryDir>
#include <memory>

namespace lirwen::test {

// A recorder on fake devices and a fake capture unit, with files in a temporary folder.
struct RecorderRig {
    static inline const AudioDeviceList::Device builtIn { 11, QStringLiteral("Built-in Microphone"),
        QStringLiteral("alsa_input.builtin") };
    static inline const AudioDeviceList::Device headset { 12, QStringLiteral("USB Headset"),
        QStringLiteral("alsa_input.usb-headset") };

    RecorderRig();
    ~RecorderRig();

    // A tone at the given rate and channel count, `seconds` long (played in a loop).
    static WavFile tone(double rate, quint32 channels, double seconds = 1.0, float amplitude = 0.3f);
    static WavFile silence(double rate, quint32 channels);
    QString recordingsFolder() const;
    int linesContaining(const QString &fragment) const;
    // Lets queued main-thread work (levels, device changes, switch results) run.
    static void settle();

    QTemporaryDir dir;
    MapEnv env;
    AppFolders folders { env };
    NotificationCenter center;
    FakeAudioDeviceList devices { center };
    UserDefaults defaults;
    ManualClock clock;
    RecordingSystemLog log;
    RecordingCrashReporter crashes;
    std::shared_ptr<FakeCaptureScript> capture = std::make_shared<FakeCaptureScript>();
    std::unique_ptr<AudioInputDeviceManager> manager;
    QList<std::chrono::milliseconds> sleeps;
    std::unique_ptr<AudioRecorder> recorder;
    QStringList notifications; // "name deviceName=..."
};

} // namespace lirwen::test
