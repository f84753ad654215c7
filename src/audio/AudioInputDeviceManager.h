#pragma once

#include "audio/DeviceSelectionMode.h"
#include "platform/AudioInputDevice.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <optional>

namespace lirwen {

class AudioDeviceList;
class NotificationCenter;
class UserDefaults;

// Which microphones exist, which one the system uses by default and which one the user chose
// ("audio.input.selectionMode", "audio.input.selectedDeviceUID"). Main thread only.
class AudioInputDeviceManager final : public QObject {
    Q_OBJECT
public:
    static inline const QString selectionModeKey = QStringLiteral("audio.input.selectionMode");
    static inline const QString selectedDeviceUIDKey = QStringLiteral("audio.input.selectedDeviceUID");

    AudioInputDeviceManager(
        const AudioDeviceList &devices, NotificationCenter &center, UserDefaults &defaults, QObject *parent = nullptr);
    ~AudioInputDeviceManager() override;

    // The one instance of the process, installed by the composition root (null before).
    static AudioInputDeviceManager *shared();
    static void setShared(AudioInputDeviceManager *manager);

    QList<AudioInputDevice> inputDevices() const { return m_inputDevices; }
    std::optional<AudioInputDevice> currentSystemDefault() const { return m_currentSystemDefault; }
    DeviceSelectionMode selectionMode() const { return m_selectionMode; }
    std::optional<QString> selectedDeviceUID() const { return m_selectedDeviceUID; }

    void setInputDevices(const QList<AudioInputDevice> &devices);
    void setCurrentSystemDefault(const std::optional<AudioInputDevice> &device);
    void setSelectionMode(DeviceSelectionMode mode);
    void setSelectedDeviceUID(const std::optional<QString> &uid);

    std::optional<AudioInputDevice> effectiveDevice() const;
    void refreshDevices();
    void selectDevice(const AudioInputDevice &device);
    void useSystemDefault();

    static bool isBuiltInMicrophone(const AudioInputDevice &device);

signals:
    void inputDevicesChanged();
    void currentSystemDefaultChanged();
    void selectionModeChanged();
    void selectedDeviceUIDChanged();

private:
    QList<AudioInputDevice> readDeviceList() const;
    std::optional<AudioInputDevice> readSystemDefault() const;
    void persistSelection();
    void setupDeviceChangeListener();

    const AudioDeviceList &m_devices;
    NotificationCenter &m_center;
    UserDefaults &m_defaults;
    QList<AudioInputDevice> m_inputDevices;
    std::optional<AudioInputDevice> m_currentSystemDefault;
    DeviceSelectionMode m_selectionMode = DeviceSelectionMode::SystemDefault;
    std::optional<QString> m_selectedDeviceUID;
    QMetaObject::Connection m_notificationObserver;
};

} // namespace lirwen
