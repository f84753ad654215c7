#pragma once

#include "platform/AudioInputDevice.h"
#include "platform/CaptureUnit.h"
#include "platform/Clock.h"
#include "platform/SerialQueue.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

namespace lirwen {

class AudioInputDeviceManager;
class MicrophoneAccess;
class NotificationCenter;

// The live meter of onboarding's microphone step: asks for microphone access, opens a capture
// unit on the effective input device and turns each slice's RMS into a level between 0 and 1,
// at most twenty times a second, following device changes while it runs. It records nothing.
// Only the three properties are observable, and they change on the GUI thread; the capture
// unit is built, started and stopped on the serial queue
// "lirwen.MicrophoneInputLevelMonitor.engine", which reaches the monitor only weakly.
class MicrophoneInputLevelMonitor final : public QObject {
    Q_OBJECT
    Q_PROPERTY(double powerLevel READ powerLevel NOTIFY powerLevelChanged)
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY isMonitoringChanged)
    Q_PROPERTY(bool authorizationDenied READ authorizationDenied NOTIFY authorizationDeniedChanged)
public:
    using CaptureUnitFactory = std::function<std::unique_ptr<CaptureUnit>()>;
    using Sleep = std::function<void(std::chrono::milliseconds)>;

    static constexpr int maxStartAttempts = 3;
    static constexpr auto retryPause = std::chrono::milliseconds(100);

    // Onboarding passes the process's shared device manager.
    MicrophoneInputLevelMonitor(AudioInputDeviceManager &deviceManager, MicrophoneAccess &access,
        CaptureUnitFactory captureUnits, Clock &clock, NotificationCenter &center, QObject *parent = nullptr);
    // Waits for the engine queue to stop the capture; no level reaches the monitor afterwards.
    ~MicrophoneInputLevelMonitor() override;

    double powerLevel() const { return m_powerLevel; }
    bool isMonitoring() const { return m_isMonitoring; }
    bool authorizationDenied() const { return m_authorizationDenied; }

    QCoro::Task<void> startMonitoring();
    void stopMonitoring(); // waits for the engine queue
    QCoro::Task<void> restartMonitoring();

    // Seam for tests: the pause between start attempts on the engine queue; set before starting.
    void setRetrySleep(Sleep sleep);

    // 0 below -60 dBFS, 1 from 0 dBFS, linear in decibels between.
    static double levelForRMS(float rms);

signals:
    void powerLevelChanged();
    void isMonitoringChanged();
    void authorizationDeniedChanged();

private:
    struct Bridge;
    struct Engine;

    QCoro::Task<void> runConfigureOnEngineQueue();
    void handleDeviceChange();
    void markStopped();
    void setPowerLevel(double level);
    void setMonitoring(bool monitoring);
    void setAuthorizationDenied(bool denied);

    AudioInputDeviceManager &m_deviceManager;
    MicrophoneAccess &m_access;
    NotificationCenter &m_center;
    double m_powerLevel = 0.0;
    bool m_isMonitoring = false;
    bool m_authorizationDenied = false;
    QMetaObject::Connection m_notificationObserver;
    std::shared_ptr<Engine> m_engine;
    SerialQueue m_engineQueue; // last: destroyed first, after the destructor has drained it
};

} // namespace lirwen
