#include "platform/pulse/PulseAudioConnection.h"

#include "platform/pulse/PulseAudioMainLoop.h"

#include <QDeadlineTimer>
#include <pulse/pulseaudio.h>

namespace lirwen {

namespace {

// A timer on the loop, `after` from now, for `callback(data)`.
pa_time_event *newTimer(
    pa_threaded_mainloop *mainloop, std::chrono::milliseconds after, pa_time_event_cb_t callback, void *data)
{
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(mainloop);
    timeval when {};
    pa_timeval_add(pa_gettimeofday(&when), pa_usec_t(after.count()) * PA_USEC_PER_MSEC);
    return api->time_new(api, &when, callback, data);
}

} // namespace

std::unique_ptr<PulseAudioConnection> PulseAudioConnection::make(Options options, Handlers handlers)
{
    std::shared_ptr<PulseAudioMainLoop> loop = PulseAudioMainLoop::shared();
    if (loop == nullptr)
        return nullptr;
    return std::unique_ptr<PulseAudioConnection>(
        new PulseAudioConnection(std::move(loop), std::move(options), std::move(handlers)));
}

PulseAudioConnection::PulseAudioConnection(std::shared_ptr<PulseAudioMainLoop> loop, Options options, Handlers handlers)
    : m_loop(std::move(loop))
    , m_mainloop(m_loop->loop())
    , m_options(std::move(options))
    , m_handlers(std::move(handlers))
{
}

PulseAudioConnection::~PulseAudioConnection()
{
    // The loop runs on for its other clients.
    PulseAudioLoopLock lock(m_mainloop);
    if (m_retry != nullptr)
        m_loop->api()->time_free(m_retry);
    dropContext();
}

void PulseAudioConnection::dropContext()
{
    if (m_context == nullptr)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void PulseAudioConnection::connect()
{
    if (m_retry != nullptr) {
        m_loop->api()->time_free(m_retry);
        m_retry = nullptr;
    }
    dropContext();
    m_context = pa_context_new(m_loop->api(), "Pelko");
    if (m_context == nullptr)
        return;
    pa_context_set_state_callback(m_context, &PulseAudioConnection::onContextState, this);
    const char *server = m_options.server.isEmpty() ? nullptr : m_options.server.constData();
    // A refusal here may have been reported through the state already.
    if (pa_context_connect(m_context, server, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && m_retry == nullptr)
        fail();
}

void PulseAudioConnection::fail()
{
    if (m_handlers.lost)
        m_handlers.lost(pa_context_errno(m_context));
    if (m_retry == nullptr)
        m_retry = newTimer(m_mainloop, m_options.retryInterval, &PulseAudioConnection::onRetry, this);
}

void PulseAudioConnection::onRetry(pa_mainloop_api *api, pa_time_event *event, const struct timeval *, void *self)
{
    auto *connection = static_cast<PulseAudioConnection *>(self);
    api->time_free(event);
    connection->m_retry = nullptr;
    connection->connect();
}

void PulseAudioConnection::onContextState(pa_context *context, void *self)
{
    auto *connection = static_cast<PulseAudioConnection *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        if (connection->m_handlers.ready)
            connection->m_handlers.ready(context);
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        connection->fail();
        break;
    default:
        break;
    }
    pa_threaded_mainloop_signal(connection->m_mainloop, 0);
}

bool PulseAudioConnection::isReady() const
{
    return m_context != nullptr && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

bool PulseAudioConnection::isConnecting() const
{
    return !hasFailed() && !isReady();
}

bool PulseAudioConnection::hasFailed() const
{
    return m_context == nullptr || m_retry != nullptr || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context));
}

bool PulseAudioConnection::waitUntil(std::chrono::milliseconds bound, const std::function<bool()> &done)
{
    // The wake-up at the bound: nothing else may come from a server that hangs.
    const QDeadlineTimer deadline(bound);
    pa_time_event *wake = newTimer(
        m_mainloop, bound,
        [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *mainloop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(mainloop), 0);
        },
        m_mainloop);
    while (!done() && !hasFailed() && !deadline.hasExpired())
        pa_threaded_mainloop_wait(m_mainloop);
    if (wake != nullptr)
        m_loop->api()->time_free(wake);
    return done();
}

} // namespace lirwen
