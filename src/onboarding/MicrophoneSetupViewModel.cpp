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

const QString &logCategory = LogCategory::onboarding;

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
    return MicrophonePickerModel::rows(m_devices);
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
    MicrophonePickerModel::choose(m_devices, row);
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
