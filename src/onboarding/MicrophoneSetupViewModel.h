#pragma once

#include "platform/AudioInputDevice.h"
#include "settings/MicrophonePickerModel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace lirwen {

class AudioInputDeviceManager;
class Clock;
class ClockTimer;
class MicrophoneInputLevelMonitor;

// The microphone step: a level meter of its own monitor, started a moment after the step
// comes on screen and stopped when it goes, and the picker sheet over the shared device
// manager's list and choice, after whose every closing the meter restarts on the new choice.
class MicrophoneSetupViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the onboarding flow with the device manager and a new level monitor")
    Q_PROPERTY(int barCount READ barCount CONSTANT)
    Q_PROPERTY(int litBarCount READ litBarCount NOTIFY litBarCountChanged)
    Q_PROPERTY(QString meterDescription READ meterDescription NOTIFY litBarCountChanged)
    Q_PROPERTY(bool authorizationDenied READ authorizationDenied NOTIFY authorizationDeniedChanged)
    Q_PROPERTY(bool showMicPicker READ showMicPicker NOTIFY showMicPickerChanged)
    Q_PROPERTY(QVariantList pickerRows READ pickerRows NOTIFY pickerRowsChanged)
public:
    static constexpr int meterBars = 15;
    // Leaving before this pause opens no capture.
    static constexpr auto startDelay = std::chrono::milliseconds(200);
    static inline const QString &airPodsNote = MicrophonePickerModel::airPodsNote;

    MicrophoneSetupViewModel(AudioInputDeviceManager &devices, std::unique_ptr<MicrophoneInputLevelMonitor> monitor,
        Clock &clock, QObject *parent = nullptr);
    ~MicrophoneSetupViewModel() override;

    // Bars lit for a level: none below 0.02, else the rounded share, at least one, at most all.
    static int litBarCount(double level, int bars);

    // The sheet's groups, as the settings picker makes them.
    using DeviceGroups = MicrophonePickerModel::DeviceGroups;
    static DeviceGroups groupDevices(const QList<AudioInputDevice> &devices)
    {
        return MicrophonePickerModel::groupDevices(devices);
    }

    int barCount() const { return meterBars; }
    int litBarCount() const { return m_litBars; }
    QString meterDescription() const;
    bool authorizationDenied() const;
    bool showMicPicker() const { return m_showMicPicker; }
    // {kind: "auto"|"builtIn"|"device"|"divider"|"heading", title, subtitle, isSelected};
    // "divider" and "heading" stand before the first other device.
    QVariantList pickerRows() const;
    MicrophoneInputLevelMonitor &monitor() const { return *m_monitor; }

    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    Q_INVOKABLE void openPicker();
    // The sheet closed, by "Done" or any other way.
    Q_INVOKABLE void pickerClosed();
    // A row of pickerRows by its position; separators do nothing.
    Q_INVOKABLE void choose(int row);

signals:
    void litBarCountChanged();
    void authorizationDeniedChanged();
    void showMicPickerChanged();
    void pickerRowsChanged();
    void nextStepRequested();

public:
    Q_INVOKABLE void yesTapped() { emit nextStepRequested(); }

private:
    static QCoro::Task<void> start(QPointer<MicrophoneSetupViewModel> self);
    static QCoro::Task<void> restart(QPointer<MicrophoneSetupViewModel> self);
    void levelChanged();

    AudioInputDeviceManager &m_devices;
    std::unique_ptr<MicrophoneInputLevelMonitor> m_monitor;
    std::unique_ptr<ClockTimer> m_startTimer;
    int m_litBars = 0;
    bool m_showMicPicker = false;
};

} // namespace lirwen
