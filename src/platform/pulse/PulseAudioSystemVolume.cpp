#include "platform/pulse/PulseAudioSystemVolume.h"

#include "platform/pulse/PulseAudioMainLoop.h"

#include <QDeadlineTimer>
#include <cmath>
#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

namespace lirwen {

namespace {

// Holds the main loop's lock for one scope.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop *loop)
        : m_loop(loop)
    {
        pa_threaded_mainloop_lock(m_loop);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

double toDouble(pa_volume_t volume)
{
    return double(volume) / double(PA_VOLUME_NORM);
}

pa_volume_t toPulse(double volume)
{
    if (!(volume >= 0.0))
        return PA_VOLUME_MUTED;
    const double raw = std::round(volume * double(PA_VOLUME_NORM));
    return raw >= double(PA_VOLUME_MAX) ? PA_VOLUME_MAX : pa_volume_t(raw);
}

} // namespace

// One request in flight: what it answered, or that it ran out of time.
struct PulseAudioSystemVolume::Pending {
    pa_threaded_mainloop *loop;
    bool done = false;
    bool timedOut = false;
    bool ok = false;
    std::optional<QString> name;
    std::optional<OutputVolume> volume;

    void finish()
    {
        done = true;
        pa_threaded_mainloop_signal(loop, 0);
    }
    static void onSuccess(pa_context *, int success, void *data)
    {
        auto *pending = static_cast<Pending *>(data);
        pending->ok = success != 0;
        pending->finish();
    }
};

PulseAudioSystemVolume::PulseAudioSystemVolume(QObject *parent)
    : SystemVolume(parent)
{
    m_reconnect.setInterval(reconnectIntervalMs);
    connect(&m_reconnect, &QTimer::timeout, this, [this] {
        if (m_mainloop == nullptr)
            return;
        bool connected = false;
        {
            LoopLock lock(m_mainloop);
            connected = ensureConnected();
        }
        if (connected)
            m_reconnect.stop();
    });
    m_loop = PulseAudioMainLoop::shared();
    if (m_loop == nullptr)
        return;
    m_mainloop = m_loop->loop();
    LoopLock lock(m_mainloop);
    if (!ensureConnected())
        m_reconnect.start();
}

PulseAudioSystemVolume::~PulseAudioSystemVolume()
{
    if (m_mainloop == nullptr)
        return;
    // The loop runs on for its other clients: nothing of this one may stay on it.
    LoopLock lock(m_mainloop);
    dropContext();
}

void PulseAudioSystemVolume::dropContext()
{
    if (m_context == nullptr)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void PulseAudioSystemVolume::connectContext()
{
    dropContext();
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_mainloop), "Pelko");
    if (m_context == nullptr)
        return;
    pa_context_set_state_callback(m_context, &PulseAudioSystemVolume::onContextState, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropContext();
        return;
    }
    // Bounded: a hung server must not hold up the caller.
    QDeadlineTimer deadline(callTimeoutMs);
    pa_time_event *timer = pa_context_rttime_new(
        m_context, pa_rtclock_now() + pa_usec_t(callTimeoutMs) * PA_USEC_PER_MSEC,
        [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *loop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(loop), 0);
        },
        m_mainloop);
    while (!deadline.hasExpired()) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state))
            break;
        pa_threaded_mainloop_wait(m_mainloop);
    }
    if (timer != nullptr)
        pa_threaded_mainloop_get_api(m_mainloop)->time_free(timer);
    if (pa_context_get_state(m_context) != PA_CONTEXT_READY) {
        dropContext();
        return;
    }
    watchDefaultSink();
}

bool PulseAudioSystemVolume::ensureConnected()
{
    if (m_context != nullptr && pa_context_get_state(m_context) == PA_CONTEXT_READY)
        return true;
    connectContext();
    return m_context != nullptr;
}

void PulseAudioSystemVolume::onContextState(pa_context *context, void *self)
{
    auto *volume = static_cast<PulseAudioSystemVolume *>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    if (!PA_CONTEXT_IS_GOOD(state) && context == volume->m_context) {
        // The server went away (or restarted): reconnect from the GUI thread.
        QMetaObject::invokeMethod(
            volume,
            [volume] {
                if (!volume->m_reconnect.isActive())
                    volume->m_reconnect.start();
            },
            Qt::QueuedConnection);
    }
    pa_threaded_mainloop_signal(volume->m_mainloop, 0);
}

void PulseAudioSystemVolume::watchDefaultSink()
{
    pa_context_set_subscribe_callback(
        m_context,
        [](pa_context *context, pa_subscription_event_type_t, uint32_t, void *self) {
            pa_operation *op = pa_context_get_server_info(
                context,
                [](pa_context *, const pa_server_info *info, void *self) {
                    if (info != nullptr && info->default_sink_name != nullptr)
                        static_cast<PulseAudioSystemVolume *>(self)->noteDefaultSink(
                            QString::fromUtf8(info->default_sink_name));
                },
                self);
            if (op != nullptr)
                pa_operation_unref(op);
        },
        this);
    if (pa_operation *op = pa_context_subscribe(m_context, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr))
        pa_operation_unref(op);
    // The name at (re)connection; a server that restarted with another default counts as a change.
    if (const auto name = queryDefaultSink())
        noteDefaultSink(*name);
}

std::optional<QString> PulseAudioSystemVolume::queryDefaultSink()
{
    Pending pending { m_mainloop };
    run(pending, [this](Pending &p) {
        return pa_context_get_server_info(
            m_context,
            [](pa_context *, const pa_server_info *info, void *data) {
                auto *q = static_cast<Pending *>(data);
                if (info != nullptr && info->default_sink_name != nullptr && *info->default_sink_name != '\0')
                    q->name = QString::fromUtf8(info->default_sink_name);
                q->finish();
            },
            &p);
    });
    return pending.name;
}

void PulseAudioSystemVolume::noteDefaultSink(const QString &name)
{
    const bool changed = m_knowsDefault && name != m_defaultSink;
    m_defaultSink = name;
    m_knowsDefault = true;
    if (changed)
        QMetaObject::invokeMethod(this, &SystemVolume::defaultOutputChanged, Qt::QueuedConnection);
}

bool PulseAudioSystemVolume::run(Pending &pending, const std::function<pa_operation *(Pending &)> &start)
{
    pa_operation *op = start(pending);
    if (op == nullptr)
        return false;
    pa_time_event *timer = pa_context_rttime_new(
        m_context, pa_rtclock_now() + pa_usec_t(callTimeoutMs) * PA_USEC_PER_MSEC,
        [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *data) {
            auto *p = static_cast<Pending *>(data);
            p->timedOut = true;
            pa_threaded_mainloop_signal(p->loop, 0);
        },
        &pending);
    while (!pending.done && !pending.timedOut && pa_operation_get_state(op) == PA_OPERATION_RUNNING
        && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)))
        pa_threaded_mainloop_wait(m_mainloop);
    if (timer != nullptr)
        pa_threaded_mainloop_get_api(m_mainloop)->time_free(timer);
    if (!pending.done)
        pa_operation_cancel(op); // its callback no longer runs
    pa_operation_unref(op);
    return pending.done;
}

std::optional<QString> PulseAudioSystemVolume::defaultOutputSink()
{
    if (m_mainloop == nullptr)
        return std::nullopt;
    LoopLock lock(m_mainloop);
    if (!ensureConnected())
        return std::nullopt;
    return queryDefaultSink();
}

std::optional<OutputVolume> PulseAudioSystemVolume::outputVolume(const QString &sink)
{
    if (m_mainloop == nullptr)
        return std::nullopt;
    LoopLock lock(m_mainloop);
    if (!ensureConnected())
        return std::nullopt;
    const QByteArray name = sink.toUtf8();
    Pending pending { m_mainloop };
    run(pending, [this, &name](Pending &p) {
        return pa_context_get_sink_info_by_name(
            m_context, name.constData(),
            [](pa_context *, const pa_sink_info *info, int eol, void *data) {
                auto *q = static_cast<Pending *>(data);
                if (eol != 0) {
                    q->finish(); // the end of the list, or no such sink
                    return;
                }
                OutputVolume volume;
                for (quint8 c = 0; c < info->volume.channels; ++c)
                    volume.channels.append(toDouble(info->volume.values[c]));
                volume.muted = info->mute != 0;
                q->volume = volume;
            },
            &p);
    });
    if (!pending.done || !pending.volume || pending.volume->channels.isEmpty())
        return std::nullopt;
    return pending.volume;
}

bool PulseAudioSystemVolume::setChannelVolumes(const QString &sink, const QList<double> &channels)
{
    if (m_mainloop == nullptr || channels.isEmpty() || channels.size() > PA_CHANNELS_MAX)
        return false;
    LoopLock lock(m_mainloop);
    if (!ensureConnected())
        return false;
    pa_cvolume volume;
    pa_cvolume_init(&volume);
    volume.channels = quint8(channels.size());
    for (qsizetype c = 0; c < channels.size(); ++c)
        volume.values[c] = toPulse(channels[c]);
    const QByteArray name = sink.toUtf8();
    Pending pending { m_mainloop };
    run(pending, [this, &name, &volume](Pending &p) {
        return pa_context_set_sink_volume_by_name(m_context, name.constData(), &volume, &Pending::onSuccess, &p);
    });
    return pending.done && pending.ok;
}

bool PulseAudioSystemVolume::setMuted(const QString &sink, bool muted)
{
    if (m_mainloop == nullptr)
        return false;
    LoopLock lock(m_mainloop);
    if (!ensureConnected())
        return false;
    const QByteArray name = sink.toUtf8();
    Pending pending { m_mainloop };
    run(pending, [this, &name, muted](Pending &p) {
        return pa_context_set_sink_mute_by_name(m_context, name.constData(), muted ? 1 : 0, &Pending::onSuccess, &p);
    });
    return pending.done && pending.ok;
}

bool PulseAudioSystemVolume::isConnected()
{
    if (m_mainloop == nullptr)
        return false;
    LoopLock lock(m_mainloop);
    return m_context != nullptr && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

} // namespace lirwen
