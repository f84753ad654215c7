#include "audio/BackgroundAudioRecorder.h"

#include "app/CrashReporting.h"
#include "audio/AudioFileRecordingPipeline.h"
#include "audio/AudioInputDeviceManager.h"
#include "audio/DecimalText.h"
#include "audio/OggOpusSampleWriter.h"
#include "audio/StreamingHandlerSlot.h"
#include "platform/ComponentError.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <atomic>
#include <cmath>

namespace lirwen {

namespace {

const QString &logCategory = LogCategory::audio;
constexpr auto levelUpdateInterval = std::chrono::milliseconds(50);

QString describe(const std::exception &error)
{
    return ComponentError::platformErrorOf(error).localizedDescription;
}

} // namespace

// What the capture thread reaches of the recorder: the streaming handler behind its mutex,
// whether blocks are wanted (atomic), and the recorder itself, read on the GUI thread only.
struct BackgroundAudioRecorder::Bridge {
    QPointer<BackgroundAudioRecorder> recorder;
    StreamingHandlerSlot streamingHandler;
    std::atomic<bool> isCapturing { false }; // recording and not paused
};

BackgroundAudioRecorder::BackgroundAudioRecorder(AudioInputDeviceManager &deviceManager, RecordingFileLocator locator,
    CaptureUnitFactory captureUnits, Clock &clock, std::unique_ptr<AudioSampleWriter> writer, QObject *parent)
    : AudioRecording(parent)
    , m_deviceManager(deviceManager)
    , m_locator(std::move(locator))
    , m_captureUnits(std::move(captureUnits))
    , m_clock(clock)
    , m_bridge(std::make_shared<Bridge>())
    , m_audioPipeline(std::make_unique<AudioFileRecordingPipeline>(
          writer ? std::move(writer) : std::make_unique<OggOpusSampleWriter>()))
{
    m_bridge->recorder = this;
}

BackgroundAudioRecorder::~BackgroundAudioRecorder()
{
    stopCapture();
}

void BackgroundAudioRecorder::setStreamingHandler(AudioStreamingHandler handler)
{
    m_bridge->streamingHandler.set(std::move(handler));
}

void BackgroundAudioRecorder::clearStreamingHandler()
{
    setStreamingHandler({});
}

double BackgroundAudioRecorder::currentRecordingDuration() const
{
    if (!m_isRecording)
        return 0.0;
    if (m_isPaused || !m_recordingStartTime)
        return m_accumulatedActiveDuration;
    return m_accumulatedActiveDuration
        + std::chrono::duration<double>(m_clock.monotonicNow() - *m_recordingStartTime).count();
}

std::optional<QString> BackgroundAudioRecorder::recordingFileURL() const
{
    return m_currentRecordingFileURL ? m_currentRecordingFileURL : m_lastRecordingURL;
}

void BackgroundAudioRecorder::resetAudioLevel()
{
    m_currentAudioLevel = levelFloor;
    m_lastAudioLevelUpdateTime.reset();
}

void BackgroundAudioRecorder::setupAudioPipeline()
{
    const QString url = m_locator.newRecordingFileURL();
    Log::debug("setupAudioPipeline()", QStringLiteral("Will record to file"), logCategory,
        { { QStringLiteral("file_path"), url } });
    // Runs on the pipeline's queue and touches nothing of the recorder.
    m_audioPipeline->setOnError([](const PlatformError &error) {
        CrashReporting::captureError(error);
        Log::error("setupAudioPipeline()", QStringLiteral("Audio recording pipeline error"), logCategory,
            { { QStringLiteral("error"), error.localizedDescription } });
    });
    m_audioPipeline->start(url);
    m_currentRecordingFileURL = url;
}

void BackgroundAudioRecorder::startCapture()
{
    m_deviceManager.refreshDevices();
    const auto device = m_deviceManager.effectiveDevice();
    auto unit = m_captureUnits();
    const std::weak_ptr<Bridge> weak = m_bridge;
    unit->onLevels = [weak](const CaptureUnit::Levels &levels) {
        const auto bridge = weak.lock();
        if (!bridge || !bridge->isCapturing)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, rms = levels.rms] {
                const auto strong = weak.lock();
                if (strong && strong->recorder)
                    strong->recorder->handleLevels(rms);
            },
            Qt::QueuedConnection);
    };
    // The pipeline lives as long as the recorder, which stops the unit before it goes.
    AudioFileRecordingPipeline *pipeline = m_audioPipeline.get();
    unit->onInputSamples = [weak, pipeline](const CaptureUnit::SampleBuffer &buffer) {
        const auto bridge = weak.lock();
        if (!bridge || !bridge->isCapturing)
            return;
        pipeline->append(buffer);
        bridge->streamingHandler.forward(buffer);
    };
    unit->onError = [](const std::exception &error) {
        CrashReporting::captureError(ComponentError::platformErrorOf(error));
        Log::error("startFileRecording()", QStringLiteral("CoreAudioRecorder error"), logCategory,
            { { QStringLiteral("error"), describe(error) } });
    };
    if (!device)
        throw std::runtime_error("No input device selected.");
    unit->start(*device);
    m_captureUnit = std::move(unit);
}

void BackgroundAudioRecorder::stopCapture()
{
    m_bridge->isCapturing = false;
    if (m_captureUnit)
        m_captureUnit->stop();
    m_captureUnit.reset();
}

void BackgroundAudioRecorder::startFileRecording()
{
    if (m_isRecording) {
        Log::debug("startFileRecording()", QStringLiteral("BackgroundAudioRecorder - Already recording to file."),
            logCategory);
        return;
    }
    m_lastRecordingURL.reset();
    try {
        setupAudioPipeline();
        m_bridge->isCapturing = true;
        startCapture();
    } catch (const std::exception &error) {
        // A capture that cannot start ends the start like a pipeline that cannot: no file, idle.
        stopCapture();
        if (m_currentRecordingFileURL) {
            try {
                m_audioPipeline->finish();
            } catch (const std::exception &) {
            }
            QFile::remove(*m_currentRecordingFileURL);
            m_currentRecordingFileURL.reset();
        }
        CrashReporting::captureError(ComponentError::platformErrorOf(error));
        Log::error("startFileRecording()", QStringLiteral("Failed to start file recording"), logCategory,
            { { QStringLiteral("error"), describe(error) } });
        return;
    }
    m_isPaused = false;
    m_accumulatedActiveDuration = 0.0;
    m_isRecording = true;
    m_recordingStartTime = m_clock.monotonicNow();
    emit isRecordingChanged(true);
    Log::info("startFileRecording()", QStringLiteral("File recording started successfully."), logCategory);
}

void BackgroundAudioRecorder::endRecordingState()
{
    m_isRecording = false;
    m_isPaused = false;
    m_recordingStartTime.reset();
    m_accumulatedActiveDuration = 0.0;
    resetAudioLevel();
    emit isRecordingChanged(false);
}

std::optional<QString> BackgroundAudioRecorder::stopFileRecording()
{
    if (!m_isRecording) {
        Log::debug(
            "stopFileRecording()", QStringLiteral("BackgroundAudioRecorder - Not recording to file."), logCategory);
        return std::nullopt;
    }
    m_lastRecordingDuration = currentRecordingDuration();
    stopCapture();
    endRecordingState();
    const auto url = m_currentRecordingFileURL;
    try {
        m_audioPipeline->finish();
    } catch (const std::exception &error) {
        CrashReporting::captureError(ComponentError::platformErrorOf(error));
        Log::error("stopFileRecording()", QStringLiteral("Failed to stop Opus recording pipeline"), logCategory,
            { { QStringLiteral("error"), describe(error) } });
    }
    m_lastRecordingURL = url;
    m_currentRecordingFileURL.reset();
    const QString duration = DecimalText::of(m_lastRecordingDuration);
    if (!url) {
        Log::info("stopFileRecording()", QStringLiteral("File recording stopped without file"), logCategory,
            { { QStringLiteral("duration_s"), duration } });
        return std::nullopt;
    }
    Log::info("stopFileRecording()", QStringLiteral("File recording stopped"), logCategory,
        { { QStringLiteral("file_name"), QFileInfo(*url).fileName() }, { QStringLiteral("duration_s"), duration } });
    return url;
}

void BackgroundAudioRecorder::cancelFileRecording()
{
    if (!m_isRecording)
        return;
    stopCapture();
    endRecordingState();
    try {
        m_audioPipeline->finish();
    } catch (const std::exception &) {
    }
    if (m_currentRecordingFileURL) {
        QFile::remove(*m_currentRecordingFileURL);
        Log::debug("cancelFileRecording()",
            QStringLiteral("BackgroundAudioRecorder - File recording cancelled and deleted."), logCategory);
    }
    m_currentRecordingFileURL.reset();
}

void BackgroundAudioRecorder::handleLevels(float rms)
{
    if (!m_isRecording)
        return;
    const Duration now = m_clock.monotonicNow();
    if (!m_lastAudioLevelUpdateTime || now - *m_lastAudioLevelUpdateTime >= levelUpdateInterval) {
        m_currentAudioLevel = 20.0f * std::log10(std::max(1e-10f, rms));
        m_lastAudioLevelUpdateTime = now;
    }
}

} // namespace lirwen
