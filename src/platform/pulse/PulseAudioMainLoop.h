#pragma once

#include <memory>

struct pa_mainloop_api;
struct pa_threaded_mainloop;

namespace lirwen {

// The one libpulse main loop of the process ("lirwen.Pulse"): the volume, the device list and
// the microphone access each keep a context of their own on it. It runs while one of them
// holds it. A client takes its lock for every call into its context, and before it goes it
// frees, under that lock, its context and every timer that names it, since the loop runs on.
class PulseAudioMainLoop {
public:
    // The running loop, made and started on first use; null when libpulse could not make one.
    static std::shared_ptr<PulseAudioMainLoop> shared();

    ~PulseAudioMainLoop();
    PulseAudioMainLoop(const PulseAudioMainLoop &) = delete;
    PulseAudioMainLoop &operator=(const PulseAudioMainLoop &) = delete;

    pa_threaded_mainloop *loop() const { return m_loop; }
    pa_mainloop_api *api() const;

private:
    explicit PulseAudioMainLoop(pa_threaded_mainloop *loop);

    pa_threaded_mainloop *m_loop;
};

// Holds the loop's lock for one scope; the lock is recursive.
class PulseAudioLoopLock {
public:
    explicit PulseAudioLoopLock(pa_threaded_mainloop *loop);
    ~PulseAudioLoopLock();
    PulseAudioLoopLock(const PulseAudioLoopLock &) = delete;
    PulseAudioLoopLock &operator=(const PulseAudioLoopLock &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

} // namespace lirwen
