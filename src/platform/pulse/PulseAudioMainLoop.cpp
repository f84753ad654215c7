#include "platform/pulse/PulseAudioMainLoop.h"

#include <mutex>
#include <pulse/pulseaudio.h>

namespace lirwen {

std::shared_ptr<PulseAudioMainLoop> PulseAudioMainLoop::shared()
{
    static std::mutex lock;
    static std::weak_ptr<PulseAudioMainLoop> current;
    std::lock_guard guard(lock);
    if (auto running = current.lock())
        return running;
    pa_threaded_mainloop *loop = pa_threaded_mainloop_new();
    if (loop == nullptr)
        return nullptr;
    pa_threaded_mainloop_set_name(loop, "lirwen.Pulse");
    if (pa_threaded_mainloop_start(loop) < 0) {
        pa_threaded_mainloop_free(loop);
        return nullptr;
    }
    std::shared_ptr<PulseAudioMainLoop> made(new PulseAudioMainLoop(loop));
    current = made;
    return made;
}

PulseAudioMainLoop::PulseAudioMainLoop(pa_threaded_mainloop *loop)
    : m_loop(loop)
{
}

PulseAudioMainLoop::~PulseAudioMainLoop()
{
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

pa_mainloop_api *PulseAudioMainLoop::api() const
{
    return pa_threaded_mainloop_get_api(m_loop);
}

PulseAudioLoopLock::PulseAudioLoopLock(pa_threaded_mainloop *loop)
    : m_loop(loop)
{
    pa_threaded_mainloop_lock(m_loop);
}

PulseAudioLoopLock::~PulseAudioLoopLock()
{
    pa_threaded_mainloop_unlock(m_loop);
}

} // namespace lirwen
