#include "support/FakeAudioDeviceList.h"

#include "platform/NotificationCenter.h"

namespace lirwen::test {

void FakeAudioDeviceList::reset(QList<Device> devices, std::optional<Device> defaultDevice)
{
    m_devices = std::move(devices);
    m_default = std::move(defaultDevice);
}

void FakeAudioDeviceList::setDevices(QList<Device> devices)
{
    m_devices = std::move(devices);
    m_center.post(deviceListChanged);
}

void FakeAudioDeviceList::setDefault(std::optional<Device> defaultDevice)
{
    m_default = std::move(defaultDevice);
    m_center.post(defaultInputDeviceChanged);
}

} // namespace lirwen::test
