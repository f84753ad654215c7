#include "settings/MicrophonePickerModel.h"

#include "audio/AudioInputDeviceManager.h"

#include <QVariantMap>

namespace lirwen {

namespace {

QVariantMap row(const QString &kind, const QString &title, const QString &subtitle, bool selected)
{
    return { { QStringLiteral("kind"), kind }, { QStringLiteral("title"), title },
        { QStringLiteral("subtitle"), subtitle }, { QStringLiteral("isSelected"), selected } };
}

} // namespace

MicrophonePickerModel::MicrophonePickerModel(AudioInputDeviceManager &devices, QObject *parent)
    : QObject(parent)
    , m_devices(devices)
{
    for (auto signal :
        { &AudioInputDeviceManager::inputDevicesChanged, &AudioInputDeviceManager::currentSystemDefaultChanged,
            &AudioInputDeviceManager::selectionModeChanged, &AudioInputDeviceManager::selectedDeviceUIDChanged })
        connect(&m_devices, signal, this, &MicrophonePickerModel::rowsChanged);
}

MicrophonePickerModel::DeviceGroups MicrophonePickerModel::groupDevices(const QList<AudioInputDevice> &devices)
{
    DeviceGroups groups;
    for (const AudioInputDevice &device : devices) {
        if (!AudioInputDeviceManager::isBuiltInMicrophone(device))
            groups.others.append(device);
        else if (!groups.builtIn)
            groups.builtIn = device;
    }
    return groups;
}

QString MicrophonePickerModel::summary() const
{
    const QString autoDetect = QStringLiteral("Auto Detect");
    if (m_devices.selectionMode() == DeviceSelectionMode::SystemDefault) {
        const std::optional<AudioInputDevice> systemDefault = m_devices.currentSystemDefault();
        return systemDefault ? QStringLiteral("%1 (%2)").arg(autoDetect, systemDefault->name) : autoDetect;
    }
    const std::optional<QString> selected = m_devices.selectedDeviceUID();
    if (!selected)
        return autoDetect;
    for (const AudioInputDevice &device : m_devices.inputDevices()) {
        if (device.uid == *selected)
            return device.name;
    }
    return autoDetect;
}

QVariantList MicrophonePickerModel::rows(const AudioInputDeviceManager &devices)
{
    const bool specific = devices.selectionMode() == DeviceSelectionMode::Specific;
    const std::optional<QString> selected = devices.selectedDeviceUID();
    const auto isSelected = [&](const AudioInputDevice &device) { return specific && selected == device.uid; };
    const DeviceGroups groups = groupDevices(devices.inputDevices());

    QVariantList rows { row(QStringLiteral("auto"), QStringLiteral("Auto Detect"),
        QStringLiteral("Uses system default microphone"), !specific) };
    if (groups.builtIn)
        rows << row(QStringLiteral("builtIn"), QStringLiteral("Built-in microphone"),
            QStringLiteral("Recommended for the best performance"), isSelected(*groups.builtIn));
    if (!groups.others.isEmpty()) {
        rows << row(QStringLiteral("divider"), {}, {}, false)
             << row(QStringLiteral("heading"), QStringLiteral("Other microphones"), {}, false);
    }
    for (const AudioInputDevice &device : groups.others) {
        const bool airPods = device.name.toLower().contains(QLatin1String("airpods"));
        rows << row(QStringLiteral("device"), device.name, airPods ? airPodsNote : QString(), isSelected(device));
    }
    return rows;
}

void MicrophonePickerModel::choose(AudioInputDeviceManager &devices, int index)
{
    const QVariantList all = rows(devices);
    if (index < 0 || index >= all.size())
        return;
    const QString kind = all.at(index).toMap().value(QStringLiteral("kind")).toString();
    const DeviceGroups groups = groupDevices(devices.inputDevices());
    if (kind == QLatin1String("auto")) {
        devices.useSystemDefault();
    } else if (kind == QLatin1String("builtIn")) {
        devices.selectDevice(*groups.builtIn);
    } else if (kind == QLatin1String("device")) {
        // The other devices are the last rows, one each.
        const qsizetype first = all.size() - groups.others.size();
        devices.selectDevice(groups.others.at(index - first));
    }
}

} // namespace lirwen
