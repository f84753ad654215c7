#include "onboarding/MicrophoneSetupViewModel.h"

#include "audio/AudioInputDeviceManager.h"
#include "audio/MicrophoneInputLevelMonitor.h"
#include "platform/Clock.h"
#include "platform/Log.h"

#include <QVariantMap>
#include <cmath>
#include <exception>

namespace lirwen {

namespace {

const QString logCategory = QStringLiteral("Onboarding");

QVariantMap pickerRow(const QString &kind, const QString &title, const QString &subtitle, bool selected)
{
    return { { QStringLiteral("kind"), kind }, { QStringLiteral("title"), title },
        { QStringLiteral("subtitle"), subtitle }, { QStringLiteral("isSelected"), selected } };
}

// Keeps a fire-and-forget task's failure in the log instead of losing it.
QCoro::Task<void> logged(QCoro::Task<void> task, const char *function)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        Log::error(function, QStringLiteral("Microphone level monitor failed: %1").arg(QString::fromUtf8(error.what())),
            logCategory);
    }
}

} // namespace

MicrophoneSetupViewModel::MicrophoneSetupViewModel(AudioInputDeviceManager &devices,
    std::unique_ptr<MicrophoneInputLevelMonitor> monitor, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_devices(devices)
    , m_monitor(std::move(monitor))
    , m_startTimer(clock.makeTimer(this))
{
    connect(m_monitor.get(), &MicrophoneInputLevelMonitor::powerLevelChanged, this,
        &MicrophoneSetupViewModel::levelChanged);
    connect(m_monitor.get(), &MicrophoneInputLevelMonitor::authorizationDeniedChanged, this,
        &MicrophoneSetupViewModel::authorizationDeniedChanged);
    for (auto signal : { &AudioInputDeviceManager::inputDevicesChanged, &AudioInputDeviceManager::selectionModeChanged,
             &AudioInputDeviceManager::selectedDeviceUIDChanged })
        connect(&devices, signal, this, &MicrophoneSetupViewModel::pickerRowsChanged);
    connect(m_startTimer.get(), &ClockTimer::timeout, this, [this] { start(QPointer(this)); });
}

MicrophoneSetupViewModel::~MicrophoneSetupViewModel()
{
    m_startTimer->stop();
}

int MicrophoneSetupViewModel::litBarCount(double level, int bars)
{
    if (bars <= 0)
        return 0;
    if (level >= 1)
        level = 1;
    else if (!(level >= 0.02)) // NaN lights nothing too
        return 0;
    const long rounded = std::lround(bars * level);
    return rounded > 0 ? int(std::min<long>(rounded, bars)) : 1;
}

MicrophoneSetupViewModel::DeviceGroups MicrophoneSetupViewModel::groupDevices(const QList<AudioInputDevice> &devices)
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

QString MicrophoneSetupViewModel::meterDescription() const
{
    return QStringLiteral("%1 of %2").arg(m_litBars).arg(meterBars);
}

bool MicrophoneSetupViewModel::authorizationDenied() const
{
    return m_monitor->authorizationDenied();
}

QVariantList MicrophoneSetupViewModel::pickerRows() const
{
    const bool specific = m_devices.selectionMode() == DeviceSelectionMode::Specific;
    const std::optional<QString> selected = m_devices.selectedDeviceUID();
    const auto isSelected = [&](const AudioInputDevice &device) { return specific && selected == device.uid; };
    const DeviceGroups groups = groupDevices(m_devices.inputDevices());

    QVariantList rows { pickerRow(QStringLiteral("auto"), QStringLiteral("Auto Detect"),
        QStringLiteral("Uses system default microphone"), !specific) };
    if (groups.builtIn)
        rows << pickerRow(QStringLiteral("builtIn"), QStringLiteral("Built-in microphone"),
            QStringLiteral("Recommended for the best performance"), isSelected(*groups.builtIn));
    if (!groups.others.isEmpty()) {
        rows << pickerRow(QStringLiteral("divider"), {}, {}, false)
             << pickerRow(QStringLiteral("heading"), QStringLiteral("Other microphones"), {}, false);
    }
    for (const AudioInputDevice &device : groups.others) {
        const bool airPods = device.name.toLower().contains(QStringLiteral("airpods"));
        rows << pickerRow(QStringLiteral("device"), device.name, airPods ? airPodsNote : QString(), isSelected(device));
    }
    return rows;
}

void MicrophoneSetupViewModel::appeared()
{
    m_startTimer->start(startDelay, false);
}

void MicrophoneSetupViewModel::disappeared()
{
    m_startTimer->stop();
    m_monitor->stopMonitoring();
}

void MicrophoneSetupViewModel::openPicker()
{
    if (m_showMicPicker)
        return;
    m_showMicPicker = true;
    emit showMicPickerChanged();
}

void MicrophoneSetupViewModel::pickerClosed()
{
    if (!m_showMicPicker)
        return;
    m_showMicPicker = false;
    emit showMicPickerChanged();
    // Also without a change: a denied or failed meter gets another start.
    restart(QPointer(this));
}

void MicrophoneSetupViewModel::choose(int row)
{
    const QVariantList rows = pickerRows();
    if (row < 0 || row >= rows.size())
        return;
    const QString kind = rows.at(row).toMap().value(QStringLiteral("kind")).toString();
    const DeviceGroups groups = groupDevices(m_devices.inputDevices());
    if (kind == QStringLiteral("auto")) {
        m_devices.useSystemDefault();
    } else if (kind == QStringLiteral("builtIn")) {
        m_devices.selectDevice(*groups.builtIn);
    } else if (kind == QStringLiteral("device")) {
        // The other devices follow the separators, one row each.
        const int first = int(rows.size() - groups.others.size());
        m_devices.selectDevice(groups.others.at(row - first));
    }
}

QCoro::Task<void> MicrophoneSetupViewModel::start(QPointer<MicrophoneSetupViewModel> self)
{
    // The monitor outlives an await only as long as the step does.
    co_await logged(self->m_monitor->startMonitoring(), "startMonitoring()");
}

QCoro::Task<void> MicrophoneSetupViewModel::restart(QPointer<MicrophoneSetupViewModel> self)
{
    co_await logged(self->m_monitor->restartMonitoring(), "restartMonitoring()");
}

void MicrophoneSetupViewModel::levelChanged()
{
    const int lit = litBarCount(m_monitor->powerLevel(), meterBars);
    if (lit == m_litBars)
        return;
    m_litBars = lit;
    emit litBarCountChanged();
}

} // namespace lirwen
