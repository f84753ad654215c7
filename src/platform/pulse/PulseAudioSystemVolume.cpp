#include "platform/pulse/PulseAudioSystemVolume.h"

#include "platform/pulse/PulseAudioConnection.h"
#include "platform/pulse/PulseAudioMainLoop.h"

#include <cmath>
#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

namespace lirwen {

namespace {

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
    m_connection = PulseAudioConnection::make({ {}, std::chrono::milliseconds(reconnectIntervalMs) },
        { [this](pa_context *context) { watchDefaultSink(context); }, {} });
    if (m_connection == nullptr)
        return;
    m_mainloop = m_connection->mainloop();
    PulseAudioLoopLock lock(m_mainloop);
    ensureConnected();
}

PulseAudioSystemVolume::~PulseAudioSystemVolume() = default;

pa_context *PulseAudioSystemVolume::context() const
{
    return m_connection->context();
}

bool PulseAudioSystemVolume::ensureConnected()
{
    if (m_connection->isReady())
        return true;
    // A call does not wait for the next retry; an attempt on its way is waited for.
    if (!m_connection->isConnecting())
        m_connection->connect();
    // Bounded: a hung server must not hold up the caller.
    return m_connection->waitUntil(
        std::chrono::milliseconds(callTimeoutMs), [this] { return m_connection->isReady(); });
}

void PulseAudioSystemVolume::watchDefaultSink(pa_context *context)
{
    pa_context_set_subscribe_callback(
        context, [](pa_context *c, pa_subscription_event_type_t, uint32_t, void *self) { askDefaultSink(c, self); },
        this);
    if (pa_operation *op = pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr))
        pa_operation_unref(op);
    // The name at (re)connection; a server that restarted with another default counts as a change.
    askDefaultSink(context, this);
}

void PulseAudioSystemVolume::askDefaultSink(pa_context *context, void *self)
{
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
}

std::optional<QString> PulseAudioSystemVolume::queryDefaultSink()
{
    Pending pending { m_mainloop };
    run(pending, [this](Pending &p) {
        return pa_context_get_server_info(
            context(),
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
        context(), pa_rtclock_now() + pa_usec_t(callTimeoutMs) * PA_USEC_PER_MSEC,
        [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *data) {
            auto *p = static_cast<Pending *>(data);
            p->timedOut = true;
            pa_threaded_mainloop_signal(p->loop, 0);
        },
        &pending);
    while (!pending.done && !pending.timedOut && pa_operation_get_state(op) == PA_OPERATION_RUNNING
        && PA_CONTEXT_IS_GOOD(pa_context_get_state(context())))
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
    PulseAudioLoopLock lock(m_mainloop);
    if (!ensureConnected())
        return std::nullopt;
    return queryDefaultSink();
}

std::optional<OutputVolume> PulseAudioSystemVolume::outputVolume(const QString &sink)
{
    if (m_mainloop == nullptr)
        return std::nullopt;
    PulseAudioLoopLock lock(m_mainloop);
    if (!ensureConnected())
        return std::nullopt;
    const QByteArray name = sink.toUtf8();
    Pending pending { m_mainloop };
    run(pending, [this, &name](Pending &p) {
        return pa_context_get_sink_info_by_name(
            context(), name.constData(),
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
    PulseAudioLoopLock lock(m_mainloop);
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
        return pa_context_set_sink_volume_by_name(context(), name.constData(), &volume, &Pending::onSuccess, &p);
    });
    return pending.done && pending.ok;
}

bool PulseAudioSystemVolume::setMuted(const QString &sink, bool muted)
{
    if (m_mainloop == nullptr)
        return false;
    PulseAudioLoopLock lock(m_mainloop);
    if (!ensureConnected())
        return false;
    const QByteArray name = sink.toUtf8();
    Pending pending { m_mainloop };
    run(pending, [this, &name, muted](Pending &p) {
        return pa_context_set_sink_mute_by_name(context(), name.constData(), muted ? 1 : 0, &Pending::onSuccess, &p);
    });
    return pending.done && pending.ok;
}

bool PulseAudioSystemVolume::isConnected()
{
    if (m_mainloop == nullptr)
        return false;
    PulseAudioLoopLock lock(m_mainloop);
    return m_connection->isReady();
}

} // namespace lirwen
