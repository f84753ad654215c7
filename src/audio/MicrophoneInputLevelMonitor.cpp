#include "audio/MicrophoneInputLevelMonitor.h"

#include "audio/AudioInputDeviceManager.h"
#include "audio/LevelEmitThrottle.h"
#include "audio/MicrophoneInputLevelMonitorError.h"
#include "platform/AudioDeviceList.h"
#include "platform/ComponentError.h"
#include "platform/Log.h"
#include "platform/MicrophoneAccess.h"
#include "platform/NotificationCenter.h"
#include "platform/SynchronousCall.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <cmath>

namespace lirwen {

namespace {
const QString &logCategory = LogCategory::audio;
}

// What the capture thread reaches: the throttle, and the monitor, read on the GUI thread only.
// `captureEpoch` moves on with every stop, so a level taken before a stop is dropped after it.
struct MicrophoneInputLevelMonitor::Bridge {
    explicit Bridge(const Clock &clock)
        : throttle(clock)
    {
    }
    QPointer<MicrophoneInputLevelMonitor> monitor;
    LevelEmitThrottle throttle;
    std::atomic<quint64> captureEpoch { 0 };

    // Runs on the GUI thread later; dropped when the monitor is gone by then.
    static void onMainThread(const std::weak_ptr<Bridge> &weak, std::function<void(MicrophoneInputLevelMonitor &)> work)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, work = std::move(work)] {
                const auto bridge = weak.lock();
                if (bridge && bridge->monitor)
                    work(*bridge->monitor);
            },
            Qt::QueuedConnection);
    }
};

// The engine queue's own state; closures posted there hold it weakly.
struct MicrophoneInputLevelMonitor::Engine {
    CaptureUnitFactory captureUnits;
    Sleep sleep;
    std::shared_ptr<Bridge> bridge;
    std::atomic<bool> released { false }; // the monitor is being destroyed
    std::unique_ptr<CaptureUnit> captureUnit; // engine queue only
    bool captureRunning = false; // engine queue only

    void stopCaptureOnly()
    {
        captureRunning = false;
        ++bridge->captureEpoch;
        if (captureUnit)
            captureUnit->stop();
        captureUnit.reset();
        Bridge::onMainThread(bridge, [](MicrophoneInputLevelMonitor &monitor) { monitor.setPowerLevel(0.0); });
    }

    void buildAndStartCapture(const AudioInputDevice &device)
    {
        stopCaptureOnly();
        auto unit = captureUnits();
        const std::weak_ptr<Bridge> weak = bridge;
        const quint64 epoch = bridge->captureEpoch;
        unit->onLevels = [weak, epoch](const CaptureUnit::Levels &levels) {
            const auto strong = weak.lock();
            if (!strong || !strong->throttle.shouldEmit())
                return;
            const double level = levelForRMS(levels.rms);
            Bridge::onMainThread(weak, [weak, epoch, level](MicrophoneInputLevelMonitor &monitor) {
                const auto current = weak.lock();
                if (current && current->captureEpoch == epoch)
                    monitor.setPowerLevel(level);
            });
        };
        unit->onError = [weak](const std::exception &error) {
            Log::error("buildAndStartCaptureOnQueue(intent:)",
                QStringLiteral("MicrophoneInputLevelMonitor CoreAudioRecorder error"), logCategory,
                { { QStringLiteral("error"), ComponentError::platformErrorOf(error).localizedDescription } });
            // A failed capture delivers nothing more: the meter falls instead of freezing.
            Bridge::onMainThread(weak, [](MicrophoneInputLevelMonitor &monitor) { monitor.setPowerLevel(0.0); });
        };
        unit->start(device);
        captureUnit = std::move(unit);
        captureRunning = true;
    }

    // Up to three attempts, 0.1 s apart, each failure cleaned up; rethrows the last failure.
    void startWithRetries(const AudioInputDevice &device)
    {
        for (int attempt = 1;; ++attempt) {
            if (released)
                throw MicrophoneInputLevelMonitorError::releasedDuringConfiguration();
            try {
                buildAndStartCapture(device);
                return;
            } catch (const std::exception &) {
                stopCaptureOnly();
                if (attempt >= maxStartAttempts)
                    throw;
            }
            sleep(retryPause);
        }
    }

    void restartAfterDeviceChange(const AudioInputDevice &device)
    {
        if (!captureRunning)
            return; // a start still being configured picks the device itself
        stopCaptureOnly();
        try {
            startWithRetries(device);
        } catch (const std::exception &) {
            Bridge::onMainThread(bridge, [](MicrophoneInputLevelMonitor &monitor) { monitor.markStopped(); });
        }
    }
};

double MicrophoneInputLevelMonitor::levelForRMS(float rms)
{
    const float db = 20.0f * std::log10(std::max(rms, 1e-10f));
    if (db < -60.0f)
        return 0.0;
    if (db >= 0.0f)
        return 1.0;
    return (double(db) + 60.0) / 60.0;
}

MicrophoneInputLevelMonitor::MicrophoneInputLevelMonitor(AudioInputDeviceManager &deviceManager,
    MicrophoneAccess &access, CaptureUnitFactory captureUnits, Clock &clock, NotificationCenter &center,
    QObject *parent)
    : QObject(parent)
    , m_deviceManager(deviceManager)
    , m_access(access)
    , m_center(center)
    , m_engine(std::make_shared<Engine>())
    , m_engineQueue(QStringLiteral("MicrophoneInputLevelMonitor.engine"))
{
    m_engine->captureUnits = std::move(captureUnits);
    m_engine->sleep
        = [](std::chrono::milliseconds pause) { QThread::msleep(static_cast<unsigned long>(pause.count())); };
    m_engine->bridge = std::make_shared<Bridge>(clock);
    m_engine->bridge->monitor = this;
    m_notificationObserver = connect(&m_center, &NotificationCenter::posted, this, [this](const QString &name) {
        if (name != AudioDeviceList::deviceListChanged && name != AudioDeviceList::defaultInputDeviceChanged)
            return;
        QMetaObject::invokeMethod(this, &MicrophoneInputLevelMonitor::handleDeviceChange, Qt::QueuedConnection);
    });
}

MicrophoneInputLevelMonitor::~MicrophoneInputLevelMonitor()
{
    disconnect(m_notificationObserver);
    m_engine->released = true; // retries in progress end at their next attempt
    m_engine->bridge->monitor.clear();
    runSynchronously(m_engineQueue, [engine = m_engine] { engine->stopCaptureOnly(); });
}

void MicrophoneInputLevelMonitor::setRetrySleep(Sleep sleep)
{
    m_engine->sleep = std::move(sleep);
}

QCoro::Task<void> MicrophoneInputLevelMonitor::startMonitoring()
{
    if (m_isMonitoring)
        co_return;
    QPointer<MicrophoneInputLevelMonitor> self(this);
    const AudioAuthorizationStatus status = m_access.authorizationStatus();
    if (status == AudioAuthorizationStatus::NotDetermined) {
        const bool granted = co_await m_access.requestAccess();
        if (!self)
            co_return;
        setAuthorizationDenied(!granted);
        if (!granted)
            co_return;
    } else if (status == AudioAuthorizationStatus::Authorized) {
        setAuthorizationDenied(false);
    } else {
        setAuthorizationDenied(true);
        co_return;
    }
    bool started = true;
    try {
        co_await runConfigureOnEngineQueue();
    } catch (const std::exception &) {
        started = false; // the meter simply stays at 0
    }
    if (!self)
        co_return;
    setMonitoring(started);
    if (!started)
        setPowerLevel(0.0);
}

QCoro::Task<void> MicrophoneInputLevelMonitor::runConfigureOnEngineQueue()
{
    m_deviceManager.refreshDevices();
    const auto device = m_deviceManager.effectiveDevice();
    if (!device)
        throw MicrophoneInputLevelMonitorError::noInputDevice();
    const std::weak_ptr<Engine> weak = m_engine;
    auto configure = [weak, device = *device] {
        const auto engine = weak.lock();
        if (!engine)
            throw MicrophoneInputLevelMonitorError::releasedDuringConfiguration();
        engine->startWithRetries(device);
    };
    co_await m_engineQueue.run(std::move(configure));
}

void MicrophoneInputLevelMonitor::stopMonitoring()
{
    runSynchronously(m_engineQueue, [engine = m_engine] { engine->stopCaptureOnly(); });
    setMonitoring(false);
    setPowerLevel(0.0);
}

QCoro::Task<void> MicrophoneInputLevelMonitor::restartMonitoring()
{
    if (!m_isMonitoring) {
        co_await startMonitoring();
        co_return;
    }
    runSynchronously(m_engineQueue, [engine = m_engine] { engine->stopCaptureOnly(); });
    QPointer<MicrophoneInputLevelMonitor> self(this);
    bool started = true;
    try {
        co_await runConfigureOnEngineQueue();
    } catch (const std::exception &) {
        started = false;
    }
    if (!self || started)
        co_return;
    setMonitoring(false);
    setPowerLevel(0.0);
}

void MicrophoneInputLevelMonitor::handleDeviceChange()
{
    if (!m_isMonitoring)
        return;
    m_deviceManager.refreshDevices();
    const auto device = m_deviceManager.effectiveDevice();
    const std::weak_ptr<Engine> weak = m_engine;
    if (device) {
        m_engineQueue.post([weak, device = *device] {
            if (const auto engine = weak.lock())
                engine->restartAfterDeviceChange(device);
        });
        return;
    }
    m_engineQueue.post([weak] {
        if (const auto engine = weak.lock())
            engine->stopCaptureOnly();
    });
    setMonitoring(false);
    setPowerLevel(0.0);
}

void MicrophoneInputLevelMonitor::markStopped()
{
    setMonitoring(false);
    setPowerLevel(0.0);
}

void MicrophoneInputLevelMonitor::setPowerLevel(double level)
{
    if (std::exchange(m_powerLevel, level) != level)
        emit powerLevelChanged();
}

void MicrophoneInputLevelMonitor::setMonitoring(bool monitoring)
{
    if (std::exchange(m_isMonitoring, monitoring) != monitoring)
        emit isMonitoringChanged();
}

void MicrophoneInputLevelMonitor::setAuthorizationDenied(bool denied)
{
    if (std::exchange(m_authorizationDenied, denied) != denied)
        emit authorizationDeniedChanged();
}

} // namespace lirwen
