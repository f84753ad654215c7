#include "audio/AudioInputDeviceManager.h"

#include "platform/AudioDeviceList.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

namespace lirwen {

namespace {

const QString &logCategory = LogCategory::audio;
AudioInputDeviceManager *g_shared = nullptr;

std::optional<AudioInputDevice> describe(const AudioDeviceList::Device &device)
{
    if (device.uid.isEmpty())
        return std::nullopt;
    return AudioInputDevice { device.id, device.name, device.uid };
}

} // namespace

AudioInputDeviceManager::AudioInputDeviceManager(
    const AudioDeviceList &devices, NotificationCenter &center, UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_devices(devices)
    , m_center(center)
    , m_defaults(defaults)
{
    m_inputDevices = readDeviceList();
    m_currentSystemDefault = readSystemDefault();

    // Set directly and written once at the end: storing the mode alone would drop the stored UID.
    const auto storedMode = m_defaults.stringValue(selectionModeKey);
    if (const auto mode = storedMode ? fromRawValue<DeviceSelectionMode>(*storedMode) : std::nullopt) {
        m_selectionMode = *mode;
        m_selectedDeviceUID = m_defaults.stringValue(selectedDeviceUIDKey);
    } else {
        // First start: the built-in microphone, when there is one, as a specific choice.
        const auto builtIn = std::find_if(m_inputDevices.cbegin(), m_inputDevices.cend(), &isBuiltInMicrophone);
        if (builtIn != m_inputDevices.cend()) {
            m_selectionMode = DeviceSelectionMode::Specific;
            m_selectedDeviceUID = builtIn->uid;
        }
    }
    persistSelection();
    setupDeviceChangeListener();
}

AudioInputDeviceManager::~AudioInputDeviceManager()
{
    disconnect(m_notificationObserver);
    if (g_shared == this)
        g_shared = nullptr;
}

AudioInputDeviceManager *AudioInputDeviceManager::shared()
{
    return g_shared;
}

void AudioInputDeviceManager::setShared(AudioInputDeviceManager *manager)
{
    g_shared = manager;
}

bool AudioInputDeviceManager::isBuiltInMicrophone(const AudioInputDevice &device)
{
    const QString name = device.name.toLower();
    return name.contains(QLatin1String("macbook")) || name.contains(QLatin1String("built-in"))
        || device.uid.toLower().contains(QLatin1String("builtinmicrophonedevice"));
}

QList<AudioInputDevice> AudioInputDeviceManager::readDeviceList() const
{
    QList<AudioInputDevice> list;
    for (const auto &device : m_devices.inputDevices())
        if (const auto described = describe(device))
            list.append(*described);
    return list;
}

std::optional<AudioInputDevice> AudioInputDeviceManager::readSystemDefault() const
{
    const auto device = m_devices.defaultInputDevice();
    return device ? describe(*device) : std::nullopt;
}

void AudioInputDeviceManager::setInputDevices(const QList<AudioInputDevice> &devices)
{
    if (devices == m_inputDevices)
        return;
    m_inputDevices = devices;
    emit inputDevicesChanged();
}

void AudioInputDeviceManager::setCurrentSystemDefault(const std::optional<AudioInputDevice> &device)
{
    if (device == m_currentSystemDefault)
        return;
    m_currentSystemDefault = device;
    emit currentSystemDefaultChanged();
}

void AudioInputDeviceManager::setSelectionMode(DeviceSelectionMode mode)
{
    const bool changed = mode != m_selectionMode;
    m_selectionMode = mode;
    if (changed)
        emit selectionModeChanged();
    persistSelection();
}

void AudioInputDeviceManager::setSelectedDeviceUID(const std::optional<QString> &uid)
{
    const bool changed = uid != m_selectedDeviceUID;
    m_selectedDeviceUID = uid;
    if (changed)
        emit selectedDeviceUIDChanged();
    persistSelection();
}

void AudioInputDeviceManager::persistSelection()
{
    m_defaults.set(selectionModeKey, rawValue(m_selectionMode));
    if (m_selectedDeviceUID)
        m_defaults.set(selectedDeviceUIDKey, *m_selectedDeviceUID);
    else
        m_defaults.remove(selectedDeviceUIDKey);
}

std::optional<AudioInputDevice> AudioInputDeviceManager::effectiveDevice() const
{
    if (m_selectionMode == DeviceSelectionMode::Specific && m_selectedDeviceUID) {
        for (const auto &device : m_inputDevices)
            if (device.uid == *m_selectedDeviceUID)
                return device;
    }
    return m_currentSystemDefault;
}

void AudioInputDeviceManager::refreshDevices()
{
    setInputDevices(readDeviceList());
    setCurrentSystemDefault(readSystemDefault());
    Log::debug("refreshDevices()", QStringLiteral("Refreshed input devices"), logCategory,
        { { QStringLiteral("device_count"), QString::number(m_inputDevices.size()) },
            { QStringLiteral("default_device_name"),
                m_currentSystemDefault ? m_currentSystemDefault->name : QStringLiteral("none") } });
}

void AudioInputDeviceManager::selectDevice(const AudioInputDevice &device)
{
    setSelectionMode(DeviceSelectionMode::Specific);
    setSelectedDeviceUID(device.uid);
    Log::debug("selectDevice(_:)", QStringLiteral("Selected input device"), logCategory,
        { { QStringLiteral("device_name"), device.name } });
}

void AudioInputDeviceManager::useSystemDefault()
{
    setSelectionMode(DeviceSelectionMode::SystemDefault);
    setSelectedDeviceUID(std::nullopt);
    Log::debug("useSystemDefault()", QStringLiteral("Using system default input device"), logCategory);
}

void AudioInputDeviceManager::setupDeviceChangeListener()
{
    m_notificationObserver = connect(&m_center, &NotificationCenter::posted, this, [this](const QString &name) {
        const bool listChanged = name == AudioDeviceList::deviceListChanged;
        if (!listChanged && name != AudioDeviceList::defaultInputDeviceChanged)
            return;
        // A task of its own on the main thread, as the notification's delivery is.
        QMetaObject::invokeMethod(
            this,
            [this, listChanged] {
                refreshDevices();
                Log::debug("setupDeviceChangeListener()",
                    listChanged ? QStringLiteral("Device list changed")
                                : QStringLiteral("Default input device changed"),
                    logCategory);
            },
            Qt::QueuedConnection);
    });
}

} // namespace lirwen
