#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace lirwen {

// The system's input devices and its default input, as the sound server reports them. After a
// change it posts deviceListChanged or defaultInputDeviceChanged on its NotificationCenter, on
// the main thread; the lists read after the notification reflect the change.
class AudioDeviceList {
public:
    struct Device {
        quint32 id = 0;
        QString name;
        QString uid; // may be empty
        friend bool operator==(const Device &, const Device &) = default;
    };

    static inline const QString deviceListChanged = QStringLiteral("audioDeviceListChanged");
    static inline const QString defaultInputDeviceChanged = QStringLiteral("audioDefaultInputDeviceChanged");

    virtual ~AudioDeviceList() = default;
    virtual QList<Device> inputDevices() const = 0;
    virtual std::optional<Device> defaultInputDevice() const = 0;
    // Whether the sound server is reachable: without it both lists stay empty.
    virtual bool isConnected() const { return true; }
};

} // namespace lirwen
