#include "audio/AudioRecorder.h"

#include "app/CrashReporting.h"
#include "audio/AudioFileRecordingPipeline.h"
#include "audio/AudioInputDeviceManager.h"
#include "audio/DecimalText.h"
#include "audio/DeviceSelectionMode.h"
#include "audio/OggOpusSampleWriter.h"
#include "audio/StreamingHandlerSlot.h"
#include "platform/AudioDeviceList.h"
#include "platform/CaptureUnitError.h"
#include "platform/ComponentError.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/SynchronousCall.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cmath>

namespace lirwen {

namespace {

const QString &logCategory = LogCategory::audio;
constexpr float noInputPeakThreshold = 0.00001f;
constexpr auto levelUpdateInterval = std::chrono::milliseconds(50);
constexpr auto noInputWatchdogDelay = std::chrono::milliseconds(2000);
constexpr auto retryPause = std::chrono::milliseconds(100);

QString describe(const std::exception &error)
{
    return ComponentError::platformErrorOf(error).localizedDescription;
}

void report(const std::exception &error)
{
    CrashReporting::captureError(ComponentError::platformErrorOf(error));
}

} // namespace

// What the capture and pipeline threads may reach of the recorder. `recorder` is read on the
// main thread only.
struct AudioRecorder::Bridge {
    QPointer<AudioRecorder> recorder;
    StreamingHandlerSlot streamingHandler;
};

void AudioRecorder::onMainThread(const std::weak_ptr<Bridge> &bridge, std::function<void(AudioRecorder &)> work)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [bridge, work = std::move(work)]() mutable {
            const auto strong = bridge.lock();
            if (strong && strong->recorder)
                work(*strong->recorder);
        },
        Qt::QueuedConnection);
}

AudioRecorder::AudioRecorder(AudioInputDeviceManager &deviceManager, RecordingFileLocator locator,
    CaptureUnitFactory captureUnits, Clock &clock, NotificationCenter &center, QObject *parent)
    : AudioRecording(parent)
    , m_deviceManager(deviceManager)
    , m_locator(std::move(locator))
    , m_captureUnits(std::move(captureUnits))
    , m_sampleWriters([] { return std::make_unique<OggOpusSampleWriter>(); })
    , m_retrySleep([](std::chrono::milliseconds pause) { QThread::msleep(static_cast<unsigned long>(pause.count())); })
    , m_clock(clock)
    , m_center(center)
    , m_bridge(std::make_shared<Bridge>())
    , m_queue(QStringLiteral("AudioRecorder"))
{
    m_bridge->recorder = this;
    m_notificationObserver = connect(&m_center, &NotificationCenter::posted, this, [this](const QString &name) {
        QString reason;
        if (name == AudioDeviceList::deviceListChanged)
            reason = QStringLiteral("device_list_changed");
        else if (name == AudioDeviceList::defaultInputDeviceChanged)
            reason = QStringLiteral("default_input_device_changed");
        else
            return;
        QMetaObject::invokeMethod(
            this, [this, reason] { handleInputDeviceChange(reason); }, Qt::QueuedConnection);
    });
}

AudioRecorder::~AudioRecorder()
{
    cancelNoInputWatchdog();
    disconnect(m_notificationObserver);
    runSynchronously(m_queue, [this] { tearDownCapture(); });
}

void AudioRecorder::setSampleWriterFactory(SampleWriterFactory factory)
{
    m_sampleWriters = std::move(factory);
}

void AudioRecorder::setRetrySleep(Sleep sleep)
{
    m_retrySleep = std::move(sleep);
}

void AudioRecorder::setStreamingHandler(AudioStreamingHandler handler)
{
    m_bridge->streamingHandler.set(std::move(handler));
}

void AudioRecorder::clearStreamingHandler()
{
    setStreamingHandler({});
}

double AudioRecorder::currentRecordingDuration() const
{
    if (!m_isRecording || !m_recordingStartTime)
        return 0.0;
    return std::chrono::duration<double>(m_clock.monotonicNow() - *m_recordingStartTime).count();
}

std::optional<QString> AudioRecorder::recordingFileURL() const
{
    return m_currentRecordingFileURL ? m_currentRecordingFileURL : m_lastRecordingURL;
}

void AudioRecorder::setRecording(bool recording)
{
    if (m_isRecording.exchange(recording) != recording)
        emit isRecordingChanged(recording);
}

void AudioRecorder::resetLevelState()
{
    m_currentAudioLevel = levelFloor;
    m_lastAudioLevelUpdateTime.reset();
}

void AudioRecorder::resetAudioLevel()
{
    resetLevelState();
}

std::optional<AudioInputDevice> AudioRecorder::snapshotEffectiveDeviceForStart()
{
    m_deviceManager.refreshDevices();
    const auto device = m_deviceManager.effectiveDevice();
    if (device) {
        Log::debug("snapshotEffectiveDeviceForStart()", QStringLiteral("AudioRecorder snapshot device for start"),
            logCategory,
            { { QStringLiteral("device_name"), device->name },
                { QStringLiteral("is_airpods"),
                    device->name.toLower().contains(QLatin1String("airpods")) ? QStringLiteral("true")
                                                                              : QStringLiteral("false") },
                { QStringLiteral("selection_mode"), rawValue(m_deviceManager.selectionMode()) } });
    } else {
        Log::debug("snapshotEffectiveDeviceForStart()",
            QStringLiteral("AudioRecorder snapshot found no effective device"), logCategory);
    }
    return device;
}

void AudioRecorder::startFileRecording()
{
    if (m_isRecording) {
        Log::debug(
            "startFileRecording()", QStringLiteral("AudioRecorder already recording, skipping start."), logCategory);
        return;
    }
    const auto device = snapshotEffectiveDeviceForStart();
    if (!device) {
        Log::error("startFileRecording()", QStringLiteral("Failed to start audio recording: no input device selected"),
            logCategory);
        return;
    }
    try {
        const QString url = m_locator.newRecordingFileURL();
        m_lastRecordingURL = url;
        m_currentRecordingFileURL = url;
        m_capturedInputDevice = device;
        resetLevelState();
        Log::debug("startFileRecording()", QStringLiteral("Recording to file"), logCategory,
            { { QStringLiteral("file_path"), url }, { QStringLiteral("device_name"), device->name } });
        runSynchronously(m_queue, [this, device = *device, url] { startCoreAudioRecorderWithRetry(device, url); });
    } catch (const std::exception &error) {
        runSynchronously(m_queue, [this] { tearDownCapture(); });
        m_currentRecordingFileURL.reset();
        m_capturedInputDevice.reset();
        report(error);
        Log::error("startFileRecording()", QStringLiteral("Failed to start audio recording"), logCategory,
            { { QStringLiteral("error"), describe(error) } });
        return;
    }
    m_recordingStartTime = m_clock.monotonicNow();
    setRecording(true);
    scheduleNoInputWatchdog();
    Log::info(
        "startFileRecording()", QStringLiteral("AudioRecorder started recording (CoreAudioRecorder)"), logCategory);
}

void AudioRecorder::tearDownCapture()
{
    finishCapture();
}

std::exception_ptr AudioRecorder::finishCapture()
{
    std::exception_ptr failure;
    if (m_captureUnit)
        m_captureUnit->stop();
    m_captureUnit.reset();
    if (m_pipeline) {
        try {
            m_pipeline->finish();
        } catch (const std::exception &) {
            failure = std::current_exception();
        }
    }
    m_pipeline.reset();
    return failure;
}

void AudioRecorder::startCoreAudioRecorderWithRetry(const AudioInputDevice &device, const QString &outputURL)
{
    for (int attempt = 1;; ++attempt) {
        tearDownCapture();
        try {
            auto pipeline = std::make_shared<AudioFileRecordingPipeline>(m_sampleWriters());
            configureCallbacks(*pipeline);
            pipeline->start(outputURL);
            m_pipeline = pipeline;
            auto unit = m_captureUnits();
            configureCallbacks(*unit, pipeline);
            unit->start(device);
            m_captureUnit = std::move(unit);
            if (attempt >= 2)
                Log::info("startCoreAudioRecorderWithRetry(device:outputURL:)",
                    QStringLiteral("AudioRecorder capture started after retry"), logCategory,
                    { { QStringLiteral("attempt"), QString::number(attempt) } });
            return;
        } catch (const std::exception &error) {
            tearDownCapture(); // only the pipeline is stored yet
            Log::debug("startCoreAudioRecorderWithRetry(device:outputURL:)",
                QStringLiteral("AudioRecorder capture start attempt failed"), logCategory,
                { { QStringLiteral("attempt"), QString::number(attempt) },
                    { QStringLiteral("max_attempts"), QString::number(maxStartAttempts) },
                    { QStringLiteral("error"), describe(error) } });
            QFile::remove(outputURL);
            if (attempt >= maxStartAttempts)
                throw;
        }
        m_retrySleep(retryPause);
    }
}

void AudioRecorder::configureCallbacks(CaptureUnit &unit, const std::shared_ptr<AudioFileRecordingPipeline> &pipeline)
{
    const std::weak_ptr<Bridge> bridge = m_bridge;
    unit.onLevels = [bridge](const CaptureUnit::Levels &levels) {
        onMainThread(bridge, [levels](AudioRecorder &recorder) { recorder.handleLevels(levels.rms, levels.peak); });
    };
    // The pipeline is held strongly: blocks still delivered after the recorder dropped it reach it.
    unit.onInputSamples = [bridge, pipeline](const CaptureUnit::SampleBuffer &buffer) {
        pipeline->append(buffer);
        if (const auto strong = bridge.lock())
            strong->streamingHandler.forward(buffer);
    };
    unit.onError = [](const std::exception &error) {
        report(error);
        Log::error("configureCallbacks(for:pipeline:)", QStringLiteral("CoreAudioRecorder error"), logCategory,
            { { QStringLiteral("error"), describe(error) } });
    };
}

void AudioRecorder::configureCallbacks(AudioFileRecordingPipeline &pipeline)
{
    pipeline.setOnError([](const PlatformError &error) {
        CrashReporting::captureError(error);
        Log::error("configureCallbacks(for:)", QStringLiteral("Audio recording pipeline error"), logCategory,
            { { QStringLiteral("error"), error.localizedDescription } });
    });
}

void AudioRecorder::handleLevels(float rms, float peak)
{
    if (peak >= noInputPeakThreshold)
        cancelNoInputWatchdog();
    const Duration now = m_clock.monotonicNow();
    if (!m_lastAudioLevelUpdateTime || now - *m_lastAudioLevelUpdateTime >= levelUpdateInterval) {
        m_currentAudioLevel = 20.0f * std::log10(std::max(1e-10f, rms));
        m_lastAudioLevelUpdateTime = now;
    }
}

void AudioRecorder::scheduleNoInputWatchdog()
{
    cancelNoInputWatchdog();
    m_noInputWatchdog = m_clock.makeTimer(this);
    connect(m_noInputWatchdog.get(), &ClockTimer::timeout, this, [this] {
        cancelNoInputWatchdog();
        if (!m_isRecording)
            return;
        const QString deviceName = m_capturedInputDevice && !m_capturedInputDevice->name.isEmpty()
            ? m_capturedInputDevice->name
            : QStringLiteral("Microphone");
        m_center.post(Notifications::audioCaptureNoInputDetected, { { QStringLiteral("deviceName"), deviceName } });
        Log::info("scheduleNoInputWatchdog()", QStringLiteral("AudioRecorder no-input watchdog fired"), logCategory,
            { { QStringLiteral("device_name"), deviceName } });
    });
    m_noInputWatchdog->start(noInputWatchdogDelay, false);
}

void AudioRecorder::cancelNoInputWatchdog()
{
    if (!m_noInputWatchdog)
        return;
    m_noInputWatchdog->stop();
    m_noInputWatchdog.release()->deleteLater(); // may be the sender of the running slot
}

std::optional<QString> AudioRecorder::stopFileRecording()
{
    Log::debug("stopFileRecording()", QStringLiteral("Attempting to stop recording."), logCategory);
    if (!m_isRecording)
        return std::nullopt;
    cancelNoInputWatchdog();
    if (m_recordingStartTime)
        m_lastRecordingDuration = std::chrono::duration<double>(m_clock.monotonicNow() - *m_recordingStartTime).count();
    m_recordingStartTime.reset();
    const auto url = m_currentRecordingFileURL;
    setRecording(false);

    std::optional<PlatformError> failure;
    runSynchronously(m_queue, [this, &failure] {
        try {
            if (m_captureUnit)
                m_captureUnit->stop();
            if (m_pipeline)
                m_pipeline->finish();
        } catch (const std::exception &error) {
            failure = ComponentError::platformErrorOf(error);
        }
        m_captureUnit.reset();
        m_pipeline.reset();
    });
    if (failure) {
        CrashReporting::captureError(*failure);
        Log::error("stopFileRecording()", QStringLiteral("CoreAudioRecorder stop failed"), logCategory,
            { { QStringLiteral("error"), failure->localizedDescription } });
    }
    m_currentRecordingFileURL.reset();
    m_capturedInputDevice.reset();
    resetLevelState();
    if (url && !failure) {
        m_lastRecordingURL = url;
        Log::info("stopFileRecording()", QStringLiteral("AudioRecorder stopped with file"), logCategory,
            { { QStringLiteral("file_name"), QFileInfo(*url).fileName() },
                { QStringLiteral("duration_s"), DecimalText::of(m_lastRecordingDuration) } });
        return url;
    }
    Log::info("stopFileRecording()", QStringLiteral("AudioRecorder stopped, but no file was recorded."), logCategory);
    return std::nullopt;
}

void AudioRecorder::cancelFileRecording()
{
    Log::debug("cancelFileRecording()", QStringLiteral("Attempting to cancel recording."), logCategory);
    if (!m_isRecording)
        return;
    cancelNoInputWatchdog();
    m_recordingStartTime.reset();
    const auto url = m_currentRecordingFileURL;
    setRecording(false);
    runSynchronously(m_queue, [this] { tearDownCapture(); });
    if (url)
        QFile::remove(*url);
    m_currentRecordingFileURL.reset();
    m_capturedInputDevice.reset();
    resetLevelState();
}

void AudioRecorder::handleInputDeviceChange(const QString &reason)
{
    if (!m_isRecording)
        return;
    const auto device = snapshotEffectiveDeviceForStart();
    if (!device) {
        Log::error("handleInputDeviceChange(reason:)",
            QStringLiteral("AudioRecorder could not switch after device change: no effective input device"),
            logCategory, { { QStringLiteral("reason"), reason } });
        return;
    }
    if (m_capturedInputDevice && m_capturedInputDevice->uid == device->uid)
        return;
    const AudioInputDevice previous = m_capturedInputDevice.value_or(*device);
    m_capturedInputDevice = device;
    // The queue outlives every closure posted to it: the destructor drains it first.
    m_queue.post([this, device = *device, previous, reason] { switchCapture(device, previous, reason); });
}

void AudioRecorder::switchCapture(
    const AudioInputDevice &device, const AudioInputDevice &previous, const QString &reason)
{
    if (!m_isRecording || !m_captureUnit)
        return;
    try {
        m_captureUnit->switchDevice(device);
        Log::info("handleInputDeviceChange(reason:)", QStringLiteral("AudioRecorder switched input device"),
            logCategory, { { QStringLiteral("reason"), reason }, { QStringLiteral("device_name"), device.name } });
        return;
    } catch (const std::exception &error) {
        report(error);
        Log::error("handleInputDeviceChange(reason:)", QStringLiteral("AudioRecorder failed to switch input device"),
            logCategory,
            { { QStringLiteral("reason"), reason }, { QStringLiteral("device_name"), device.name },
                { QStringLiteral("error"), describe(error) } });
        const auto *captureError = dynamic_cast<const CaptureUnitError *>(&error);
        const bool restored
            = captureError == nullptr || captureError->kind() != CaptureUnitError::Kind::FailedToRestoreDevice;
        if (restored) {
            // Capture runs on the previous device again: the recording goes on there.
            onMainThread(m_bridge, [previous](AudioRecorder &recorder) {
                if (recorder.m_isRecording)
                    recorder.m_capturedInputDevice = previous;
            });
            return;
        }
    }
    // No device captures any more: end the recording like a stop and keep its file.
    const std::exception_ptr failure = finishCapture();
    const bool finished = !failure;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            report(error);
            Log::error("handleInputDeviceChange(reason:)", QStringLiteral("CoreAudioRecorder stop failed"), logCategory,
                { { QStringLiteral("error"), describe(error) } });
        }
    }
    onMainThread(m_bridge, [finished](AudioRecorder &recorder) { recorder.endAfterLostDevice(finished); });
}

void AudioRecorder::endAfterLostDevice(bool fileFinished)
{
    if (!m_isRecording)
        return; // stopped or cancelled meanwhile, which did its own clean-up
    cancelNoInputWatchdog();
    if (m_recordingStartTime)
        m_lastRecordingDuration = std::chrono::duration<double>(m_clock.monotonicNow() - *m_recordingStartTime).count();
    m_recordingStartTime.reset();
    const auto url = m_currentRecordingFileURL;
    if (url && fileFinished) {
        m_lastRecordingURL = url;
        Log::info("endAfterLostDevice()", QStringLiteral("AudioRecorder stopped with file"), logCategory,
            { { QStringLiteral("file_name"), QFileInfo(*url).fileName() },
                { QStringLiteral("duration_s"), DecimalText::of(m_lastRecordingDuration) } });
    }
    m_currentRecordingFileURL.reset();
    m_capturedInputDevice.reset();
    resetLevelState();
    setRecording(false);
}

} // namespace lirwen
