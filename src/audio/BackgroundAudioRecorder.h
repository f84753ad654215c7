#pragma once

#include "audio/AudioRecording.h"
#include "audio/AudioSampleWriter.h"
#include "audio/AudioStreamingHandler.h"
#include "audio/RecordingFileLocator.h"
#include "platform/CaptureUnit.h"
#include "platform/Clock.h"

#include <functional>
#include <memory>
#include <optional>

namespace lirwen {

class AudioFileRecordingPipeline;
class AudioInputDeviceManager;

// A second recorder behind the recorder interface: one capture unit on the effective input
// device, running only while recording, and one file pipeline kept for the recorder's life and
// started again for every recording. Each captured block goes to the pipeline, the streaming
// handler and the input level. Nothing in the program creates one. GUI thread only, except the
// capture callbacks.
class BackgroundAudioRecorder final : public AudioRecording {
    Q_OBJECT
public:
    using CaptureUnitFactory = std::function<std::unique_ptr<CaptureUnit>()>;

    static constexpr float levelFloor = -160.0f;

    // `writer` is a seam for tests; by default a new Ogg Opus sample writer.
    BackgroundAudioRecorder(AudioInputDeviceManager &deviceManager, RecordingFileLocator locator,
        CaptureUnitFactory captureUnits, Clock &clock, std::unique_ptr<AudioSampleWriter> writer = nullptr,
        QObject *parent = nullptr);
    ~BackgroundAudioRecorder() override;

    bool isRecording() const override { return m_isRecording; }
    double lastRecordingDuration() const override { return m_lastRecordingDuration; }
    double currentRecordingDuration() const override;
    std::optional<QString> recordingFileURL() const override;
    float currentAudioLevel() const override { return m_currentAudioLevel; }
    bool isPaused() const override { return m_isPaused; }

    void startFileRecording() override;
    std::optional<QString> stopFileRecording() override;
    void cancelFileRecording() override;
    void resetAudioLevel() override;

    void setStreamingHandler(AudioStreamingHandler handler);
    void clearStreamingHandler();

private:
    struct Bridge;

    void setupAudioPipeline();
    void startCapture();
    void stopCapture();
    void handleLevels(float rms);
    void endRecordingState();

    AudioInputDeviceManager &m_deviceManager;
    RecordingFileLocator m_locator;
    CaptureUnitFactory m_captureUnits;
    Clock &m_clock;
    std::shared_ptr<Bridge> m_bridge;
    std::unique_ptr<AudioFileRecordingPipeline> m_audioPipeline;
    std::unique_ptr<CaptureUnit> m_captureUnit;

    bool m_isRecording = false;
    double m_lastRecordingDuration = 0.0;
    std::optional<QString> m_currentRecordingFileURL;
    std::optional<QString> m_lastRecordingURL;
    std::optional<Duration> m_recordingStartTime;
    double m_accumulatedActiveDuration = 0.0;
    bool m_isPaused = false;
    float m_currentAudioLevel = levelFloor;
    std::optional<Duration> m_lastAudioLevelUpdateTime; // unset: the distant past
};

} // namespace lirwen
