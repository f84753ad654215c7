#pragma once

#include <QByteArray>
#include <chrono>
#include <functional>
#include <memory>

struct pa_context;
struct pa_mainloop_api;
struct pa_threaded_mainloop;
struct pa_time_event;
struct timeval;

namespace lirwen {

class PulseAudioMainLoop;

// One client's libpulse context on the process's one main loop, made again whenever an attempt
// fails or the connection ends: `retryInterval` later, as often as it takes, so a server that
// starts later (at login), restarts, or stops refusing this client is followed. Its calls are
// made with the loop's lock held (PulseAudioLoopLock); its handlers run with that lock held, on
// the loop's thread or in connect(). It takes the lock itself to go, and leaves nothing on the
// loop.
class PulseAudioConnection {
public:
    struct Options {
        QByteArray server; // empty: the environment's default server
        std::chrono::milliseconds retryInterval { 1000 };
    };
    struct Handlers {
        std::function<void(pa_context *)> ready; // connected: subscribe and ask here
        // An attempt failed or the connection ended, with libpulse's error (PA_ERR_ACCESS for a
        // refusal); the next attempt is scheduled.
        std::function<void(int error)> lost;
    };

    // Null when libpulse could not make its loop. Nothing connects before connect().
    static std::unique_ptr<PulseAudioConnection> make(Options options, Handlers handlers);
    ~PulseAudioConnection();
    PulseAudioConnection(const PulseAudioConnection &) = delete;
    PulseAudioConnection &operator=(const PulseAudioConnection &) = delete;

    pa_threaded_mainloop *mainloop() const { return m_mainloop; }
    pa_context *context() const { return m_context; } // null when libpulse made none
    bool isReady() const;
    // An attempt is on its way: not ready yet, not failed.
    bool isConnecting() const;
    // Drops the context and its pending retry, and starts an attempt with a new one at once.
    void connect();
    // Waits, off the loop's thread, until `done` holds, the attempt failed, or `bound` passed;
    // done()'s value at the end.
    bool waitUntil(std::chrono::milliseconds bound, const std::function<bool()> &done);

private:
    PulseAudioConnection(std::shared_ptr<PulseAudioMainLoop> loop, Options options, Handlers handlers);
    void dropContext();
    void fail();
    bool hasFailed() const;
    static void onContextState(pa_context *context, void *self);
    static void onRetry(pa_mainloop_api *api, pa_time_event *event, const struct timeval *, void *self);

    std::shared_ptr<PulseAudioMainLoop> m_loop;
    pa_threaded_mainloop *m_mainloop; // m_loop's
    Options m_options;
    Handlers m_handlers;
    pa_context *m_context = nullptr;
    pa_time_event *m_retry = nullptr; // the next attempt, while one is pending
};

} // namespace lirwen
