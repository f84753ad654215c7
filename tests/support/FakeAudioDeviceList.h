#pragma once

#include "platform/AudioDeviceList.h"

namespace lirwen {
class NotificationCenter;
}

namespace lirwen::test {

// Input devices a test sets; each change posts the list's notifications as the real one does.
class FakeAudioDeviceList final : public AudioDeviceList {
public:
    explicit FakeAudioDeviceList(NotificationCenter &center)
        : m_center(center)
    {
    }

    QList<Device> inputDevices() const override { return m_devices; }
    std::optional<Device> defaultInputDevice() const override { return m_default; }

    // Sets both without posting anything (the state before the program starts).
    void reset(QList<Device> devices, std::optional<Device> defaultDevice);
    // Changes and posts deviceListChanged and, when the default changed, defaultInputDeviceChanged.
    void setDevices(QList<Device> devices);
    void setDefault(std::optional<Device> defaultDevice);

private:
    NotificationCenter &m_center;
    QList<Device> m_devices;
    std::optional<Device> m_default;
};

} // namespace lirwen::test
