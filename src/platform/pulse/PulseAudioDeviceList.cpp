#include "platform/pulse/PulseAudioDeviceList.h"

#include "platform/NotificationCenter.h"
#include "platform/pulse/PulseAudioConnection.h"
#include "platform/pulse/PulseAudioMainLoop.h"

#include <pulse/pulseaudio.h>

namespace lirwen {

// One refresh: the source list and the server's default source, published when both are in.
struct PulseAudioDeviceList::Query {
    PulseAudioDeviceList *owner;
    QList<Device> devices;
    QString defaultName;
    int pending = 2;

    void done()
    {
        if (--pending == 0) {
            owner->publish(std::move(devices), std::move(defaultName));
            delete this;
        }
    }
};

PulseAudioDeviceList::PulseAudioDeviceList(NotificationCenter &center, QObject *parent)
    : QObject(parent)
    , m_center(center)
{
    m_connection = PulseAudioConnection::make(
        {}, { [this](pa_context *context) { onReady(context); }, [this](int) { onLost(); } });
    if (m_connection == nullptr)
        return;
    PulseAudioLoopLock lock(m_connection->mainloop());
    m_connection->connect();
    // Wait for the first device list, so the lists are current from the start.
    m_connection->waitUntil(std::chrono::milliseconds(3000), [this] {
        QMutexLocker lock(&m_mutex);
        return m_loaded;
    });
    QMutexLocker listLock(&m_mutex);
    m_announces = true;
}

PulseAudioDeviceList::~PulseAudioDeviceList() = default;

void PulseAudioDeviceList::onReady(pa_context *context)
{
    {
        QMutexLocker lock(&m_mutex);
        m_connected = true;
    }
    pa_context_set_subscribe_callback(
        context,
        [](pa_context *c, pa_subscription_event_type_t, uint32_t, void *self) {
            static_cast<PulseAudioDeviceList *>(self)->refresh(c);
        },
        this);
    const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
    if (pa_operation *op = pa_context_subscribe(context, mask, nullptr, nullptr))
        pa_operation_unref(op);
    refresh(context);
}

void PulseAudioDeviceList::onLost()
{
    bool hadDevices = false;
    {
        QMutexLocker lock(&m_mutex);
        m_connected = false;
        hadDevices = !m_devices.isEmpty() || !m_defaultName.isEmpty();
    }
    // The server went: so did its devices. It is asked for again until it is back.
    if (hadDevices)
        publish({}, {});
}

void PulseAudioDeviceList::refresh(pa_context *context)
{
    auto *query = new Query { this, {}, {} };
    pa_operation *sources = pa_context_get_source_info_list(
        context,
        [](pa_context *, const pa_source_info *info, int eol, void *data) {
            auto *q = static_cast<Query *>(data);
            if (eol != 0) {
                q->done();
                return;
            }
            if (info->monitor_of_sink != PA_INVALID_INDEX)
                return; // a sink's monitor is not a microphone
            const QString uid = QString::fromUtf8(info->name);
            const QString name = info->description != nullptr && *info->description != '\0'
                ? QString::fromUtf8(info->description)
                : uid;
            q->devices.append({ info->index, name, uid });
        },
        query);
    pa_operation *server = pa_context_get_server_info(
        context,
        [](pa_context *, const pa_server_info *info, void *data) {
            auto *q = static_cast<Query *>(data);
            if (info != nullptr && info->default_source_name != nullptr)
                q->defaultName = QString::fromUtf8(info->default_source_name);
            q->done();
        },
        query);
    if (sources == nullptr || server == nullptr) {
        // A failed request never calls back; count it as answered.
        if (sources == nullptr)
            query->done();
        if (server == nullptr)
            query->done();
    }
    if (sources != nullptr)
        pa_operation_unref(sources);
    if (server != nullptr)
        pa_operation_unref(server);
}

void PulseAudioDeviceList::publish(QList<Device> devices, QString defaultName)
{
    bool listChanged = false;
    bool defaultChanged = false;
    bool first = false;
    {
        QMutexLocker lock(&m_mutex);
        first = !m_announces;
        auto defaultOf = [](const QList<Device> &list, const QString &name) -> std::optional<Device> {
            for (const auto &d : list)
                if (d.uid == name)
                    return d;
            return std::nullopt;
        };
        const auto oldDefault = defaultOf(m_devices, m_defaultName);
        const auto newDefault = defaultOf(devices, defaultName);
        listChanged = devices != m_devices;
        defaultChanged = oldDefault != newDefault;
        m_devices = std::move(devices);
        m_defaultName = std::move(defaultName);
        m_loaded = true;
    }
    pa_threaded_mainloop_signal(m_connection->mainloop(), 0);
    if (first)
        return;
    // Posted on the main thread; dropped when this list is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, listChanged, defaultChanged] {
            if (listChanged)
                m_center.post(deviceListChanged);
            if (defaultChanged)
                m_center.post(defaultInputDeviceChanged);
        },
        Qt::QueuedConnection);
}

QList<AudioDeviceList::Device> PulseAudioDeviceList::inputDevices() const
{
    QMutexLocker lock(&m_mutex);
    return m_devices;
}

std::optional<AudioDeviceList::Device> PulseAudioDeviceList::defaultInputDevice() const
{
    QMutexLocker lock(&m_mutex);
    for (const auto &device : m_devices)
        if (device.uid == m_defaultName)
            return device;
    return std::nullopt;
}

bool PulseAudioDeviceList::isConnected() const
{
    QMutexLocker lock(&m_mutex);
    return m_connected;
}

} // namespace lirwen
