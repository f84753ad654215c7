#pragma once

#include "audio/AudioRecording.h"
#include "audio/AudioSampleWriter.h"
#include "audio/AudioStreamingHandler.h"
#include "audio/RecordingFileLocator.h"
#include "platform/AudioInputDevice.h"
#include "platform/CaptureUnit.h"
#include "platform/Clock.h"
#include "platform/SerialQueue.h"

#include <QPointer>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace lirwen {

class AudioFileRecordingPipeline;
class AudioInputDeviceManager;
class ClockTimer;
class NotificationCenter;

// Records the effective input device into a new Ogg Opus file per recording, hands every
// captured block to the streaming handler, keeps the input level, warns once when the input
// stays silent after the start and follows device changes. The capture unit and the pipeline
// are driven on the serial queue "lirwen.AudioRecorder"; everything else is on the main thread.
class AudioRecorder final : public AudioRecording {
    Q_OBJECT
public:
    using CaptureUnitFactory = std::function<std::unique_ptr<CaptureUnit>()>;
    using SampleWriterFactory = std::function<std::unique_ptr<AudioSampleWriter>()>;
    using Sleep = std::function<void(std::chrono::milliseconds)>;

    static constexpr float levelFloor = -160.0f;
    static constexpr int maxStartAttempts = 3;

    AudioRecorder(AudioInputDeviceManager &deviceManager, RecordingFileLocator locator, CaptureUnitFactory captureUnits,
        Clock &clock, NotificationCenter &center, QObject *parent = nullptr);
    ~AudioRecorder() override;

    // Seams for tests: the writer behind each pipeline and the pause between start attempts.
    void setSampleWriterFactory(SampleWriterFactory factory);
    void setRetrySleep(Sleep sleep);

    bool isRecording() const override { return m_isRecording.load(); }
    double lastRecordingDuration() const override { return m_lastRecordingDuration; }
    double currentRecordingDuration() const override;
    std::optional<QString> recordingFileURL() const override;
    float currentAudioLevel() const override { return m_currentAudioLevel; }
    bool isPaused() const override { return false; }
    std::optional<QString> lastRecordingURL() const { return m_lastRecordingURL; }

    void startFileRecording() override;
    std::optional<QString> stopFileRecording() override;
    void cancelFileRecording() override;
    void resetAudioLevel() override;

    // Set before a start and cleared after stop or cancel; may be changed at any time.
    void setStreamingHandler(AudioStreamingHandler handler);
    void clearStreamingHandler();

private:
    struct Bridge;

    std::optional<AudioInputDevice> snapshotEffectiveDeviceForStart();
    void startCoreAudioRecorderWithRetry(const AudioInputDevice &device, const QString &outputURL); // on m_queue
    void configureCallbacks(CaptureUnit &unit, const std::shared_ptr<AudioFileRecordingPipeline> &pipeline);
    void configureCallbacks(AudioFileRecordingPipeline &pipeline);
    void tearDownCapture(); // on m_queue; errors ignored
    std::exception_ptr finishCapture(); // on m_queue: stops capture and finishes the file
    void handleLevels(float rms, float peak);
    // Runs work on the main thread later; dropped when the recorder is gone by then.
    static void onMainThread(const std::weak_ptr<Bridge> &bridge, std::function<void(AudioRecorder &)> work);
    void scheduleNoInputWatchdog();
    void cancelNoInputWatchdog();
    void handleInputDeviceChange(const QString &reason);
    void switchCapture(
        const AudioInputDevice &device, const AudioInputDevice &previous, const QString &reason); // on m_queue
    void endAfterLostDevice(bool fileFinished);
    void resetLevelState();
    void setRecording(bool recording);

    AudioInputDeviceManager &m_deviceManager;
    RecordingFileLocator m_locator;
    CaptureUnitFactory m_captureUnits;
    SampleWriterFactory m_sampleWriters;
    Sleep m_retrySleep;
    Clock &m_clock;
    NotificationCenter &m_center;
    std::shared_ptr<Bridge> m_bridge;

    std::atomic<bool> m_isRecording { false }; // also read on m_queue during a switch
    double m_lastRecordingDuration = 0.0;
    std::optional<QString> m_lastRecordingURL;
    float m_currentAudioLevel = levelFloor;
    std::optional<Duration> m_recordingStartTime;
    std::optional<QString> m_currentRecordingFileURL;
    std::optional<AudioInputDevice> m_capturedInputDevice;
    std::optional<Duration> m_lastAudioLevelUpdateTime; // unset: the distant past
    std::unique_ptr<ClockTimer> m_noInputWatchdog;
    QMetaObject::Connection m_notificationObserver;

    // Touched on m_queue only.
    std::unique_ptr<CaptureUnit> m_captureUnit;
    std::shared_ptr<AudioFileRecordingPipeline> m_pipeline;

    SerialQueue m_queue; // last: destroyed first, after the destructor has drained it
};

} // namespace lirwen
