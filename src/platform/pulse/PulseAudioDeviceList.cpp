#include "platform/pulse/PulseAudioDeviceList.h"

#include "platform/NotificationCenter.h"
#include "platform/pulse/PulseAudioMainLoop.h"

#include <QDeadlineTimer>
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
    m_loop = PulseAudioMainLoop::shared();
    if (m_loop == nullptr)
        return;
    m_mainloop = m_loop->loop();
    pa_threaded_mainloop_lock(m_mainloop);
    connectContext();
    // Wait for the first device list, so the lists are current from the start.
    QDeadlineTimer deadline(3000);
    while (!m_retryPending && m_context != nullptr && !deadline.hasExpired()) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (!PA_CONTEXT_IS_GOOD(state))
            break;
        {
            QMutexLocker lock(&m_mutex);
            if (m_loaded)
                break;
        }
        pa_threaded_mainloop_wait(m_mainloop);
    }
    {
        QMutexLocker lock(&m_mutex);
        m_announces = true;
    }
    pa_threaded_mainloop_unlock(m_mainloop);
}

void PulseAudioDeviceList::connectContext()
{
    if (m_context != nullptr) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_mainloop), "Pelko");
    if (m_context == nullptr)
        return;
    pa_context_set_state_callback(m_context, &PulseAudioDeviceList::onContextState, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        scheduleRetry();
}

void PulseAudioDeviceList::scheduleRetry()
{
    if (m_retryPending)
        return;
    m_retryPending = true;
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_mainloop);
    timeval when {};
    pa_timeval_add(pa_gettimeofday(&when), PA_USEC_PER_SEC);
    m_retry = api->time_new(api, &when, &PulseAudioDeviceList::onRetry, this);
}

void PulseAudioDeviceList::onRetry(pa_mainloop_api *api, pa_time_event *event, const struct timeval *, void *self)
{
    auto *list = static_cast<PulseAudioDeviceList *>(self);
    api->time_free(event);
    list->m_retry = nullptr;
    list->m_retryPending = false;
    list->connectContext();
}

PulseAudioDeviceList::~PulseAudioDeviceList()
{
    if (m_mainloop == nullptr)
        return;
    // The loop runs on for its other clients: nothing of this list may stay on it.
    pa_threaded_mainloop_lock(m_mainloop);
    if (m_retry != nullptr)
        m_loop->api()->time_free(m_retry);
    if (m_context != nullptr) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    pa_threaded_mainloop_unlock(m_mainloop);
}

void PulseAudioDeviceList::onContextState(pa_context *context, void *self)
{
    auto *list = static_cast<PulseAudioDeviceList *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        {
            QMutexLocker lock(&list->m_mutex);
            list->m_connected = true;
        }
        pa_context_set_subscribe_callback(
            context,
            [](pa_context *c, pa_subscription_event_type_t type, uint32_t index, void *data) {
                onSubscription(c, static_cast<int>(type), index, data);
            },
            list);
        const auto mask
            = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
        if (pa_operation *op = pa_context_subscribe(context, mask, nullptr, nullptr))
            pa_operation_unref(op);
        list->refresh();
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: {
        bool hadDevices = false;
        {
            QMutexLocker lock(&list->m_mutex);
            list->m_connected = false;
            hadDevices = !list->m_devices.isEmpty() || !list->m_defaultName.isEmpty();
        }
        // The server went: so did its devices. It is asked for again until it is back.
        if (hadDevices)
            list->publish({}, {});
        list->scheduleRetry();
        break;
    }
    default:
        break;
    }
    pa_threaded_mainloop_signal(list->m_mainloop, 0);
}

void PulseAudioDeviceList::onSubscription(pa_context *, int, quint32, void *self)
{
    static_cast<PulseAudioDeviceList *>(self)->refresh();
}

void PulseAudioDeviceList::refresh()
{
    auto *query = new Query { this, {}, {} };
    pa_operation *sources = pa_context_get_source_info_list(
        m_context,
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
        m_context,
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
    pa_threaded_mainloop_signal(m_mainloop, 0);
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
