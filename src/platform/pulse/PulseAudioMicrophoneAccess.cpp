#include "platform/pulse/PulseAudioMicrophoneAccess.h"

#include "platform/pulse/PulseAudioMainLoop.h"

#include <QDeadlineTimer>
#include <pulse/pulseaudio.h>

namespace lirwen {

PulseAudioMicrophoneAccess::PulseAudioMicrophoneAccess()
    : PulseAudioMicrophoneAccess(Options {})
{
}

PulseAudioMicrophoneAccess::PulseAudioMicrophoneAccess(Options options)
    : m_options(std::move(options))
{
    m_loop = PulseAudioMainLoop::shared();
    if (m_loop == nullptr)
        return;
    m_mainloop = m_loop->loop();
    pa_threaded_mainloop_lock(m_mainloop);
    connectContext();
    // The first answer of a running server takes a few milliseconds: waited for (bounded), so
    // the status is current from the start. No server fails at once and is not waited for.
    QDeadlineTimer deadline(m_options.firstAnswerBound.count());
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_mainloop);
    timeval when {};
    pa_timeval_add(pa_gettimeofday(&when), pa_usec_t(m_options.firstAnswerBound.count()) * PA_USEC_PER_MSEC);
    pa_time_event *wake = api->time_new(
        api, &when,
        [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *mainloop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(mainloop), 0);
        },
        m_mainloop);
    while (m_context != nullptr && !m_retryPending && m_status.load() == AudioAuthorizationStatus::NotDetermined
        && !deadline.hasExpired())
        pa_threaded_mainloop_wait(m_mainloop);
    api->time_free(wake);
    pa_threaded_mainloop_unlock(m_mainloop);
}

PulseAudioMicrophoneAccess::~PulseAudioMicrophoneAccess()
{
    if (m_mainloop == nullptr)
        return;
    // The loop runs on for its other clients: nothing of this one may stay on it.
    pa_threaded_mainloop_lock(m_mainloop);
    if (m_retry != nullptr)
        m_loop->api()->time_free(m_retry);
    if (m_context != nullptr) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    pa_threaded_mainloop_unlock(m_mainloop);
}

AudioAuthorizationStatus PulseAudioMicrophoneAccess::authorizationStatus() const
{
    return m_status.load();
}

QCoro::Task<bool> PulseAudioMicrophoneAccess::requestAccess()
{
    co_return authorizationStatus() != AudioAuthorizationStatus::Denied;
}

void PulseAudioMicrophoneAccess::setStatusChangedHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_handlerLock);
    m_handler = std::move(handler);
}

void PulseAudioMicrophoneAccess::setStatus(AudioAuthorizationStatus status)
{
    if (m_status.exchange(status) == status)
        return;
    std::function<void()> handler;
    {
        std::lock_guard lock(m_handlerLock);
        handler = m_handler;
    }
    if (handler)
        handler();
}

void PulseAudioMicrophoneAccess::connectContext()
{
    if (m_context != nullptr) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_mainloop), "Pelko");
    if (m_context == nullptr)
        return;
    pa_context_set_state_callback(m_context, &PulseAudioMicrophoneAccess::onContextState, this);
    const QByteArray server = m_options.server.toLocal8Bit();
    if (pa_context_connect(m_context, server.isEmpty() ? nullptr : server.constData(), PA_CONTEXT_NOAUTOSPAWN, nullptr)
        < 0)
        scheduleRetry();
}

void PulseAudioMicrophoneAccess::scheduleRetry()
{
    if (m_retryPending)
        return;
    m_retryPending = true;
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_mainloop);
    timeval when {};
    pa_timeval_add(pa_gettimeofday(&when), pa_usec_t(m_options.retryInterval.count()) * PA_USEC_PER_MSEC);
    m_retry = api->time_new(api, &when, &PulseAudioMicrophoneAccess::onRetry, this);
}

void PulseAudioMicrophoneAccess::onRetry(pa_mainloop_api *api, pa_time_event *event, const struct timeval *, void *self)
{
    auto *access = static_cast<PulseAudioMicrophoneAccess *>(self);
    api->time_free(event);
    access->m_retry = nullptr;
    access->m_retryPending = false;
    access->connectContext();
}

void PulseAudioMicrophoneAccess::onContextState(pa_context *context, void *self)
{
    auto *access = static_cast<PulseAudioMicrophoneAccess *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        access->setStatus(AudioAuthorizationStatus::Authorized);
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // A refusal is asked again too: the user may change what the server allows.
        access->setStatus(pa_context_errno(context) == PA_ERR_ACCESS ? AudioAuthorizationStatus::Denied
                                                                     : AudioAuthorizationStatus::NotDetermined);
        access->scheduleRetry();
        break;
    default:
        break;
    }
    pa_threaded_mainloop_signal(access->m_mainloop, 0);
}

} // namespace lirwen
