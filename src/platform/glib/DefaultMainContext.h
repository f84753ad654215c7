#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>

namespace lirwen {

// GLib's default main context, served by one thread of its own rather than by the GUI thread.
//
// libatspi delivers its replies and events on the default context. When Qt's GUI thread
// iterates it (Qt's GLib event dispatcher), an application that stops answering holds up the
// window, and libatspi's connections get served from two threads at once. So the GUI thread runs
// Qt's own dispatcher and this thread owns the default context: libatspi is called only there.
// The GUI thread gets a GLib context of its own (its thread-default one, dispatched by Qt's
// loop), so GIO work it starts (libsecret for the keychain, the network monitor) still answers
// on the GUI thread.
class DefaultMainContext {
public:
    // Before the Q*Application is made: Qt's own event dispatcher on the GUI thread
    // (QT_NO_GLIB, until start()).
    static void leaveToOwnThread();
    // Starts the thread; false (and nothing started) where the application's event dispatcher
    // serves the default context itself, which then stays with it. Once the application is made;
    // leaves the environment as it was before leaveToOwnThread().
    static bool start();
    static bool isRunning();
    // Whether the caller is the thread that owns the default context.
    static bool onThread();
    // Runs `work` on the thread, after what was posted before it. Inline where none runs.
    static void post(std::function<void()> work);

    // Runs `work` on the thread and waits for its result; inline on that thread or where none
    // runs. Only for work that is bounded itself (libatspi's calls have time-outs).
    template <typename Work> static std::invoke_result_t<Work &> call(Work &&work)
    {
        using Result = std::invoke_result_t<Work &>;
        if (!isRunning() || onThread())
            return work();
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        if constexpr (std::is_void_v<Result>) {
            post([&] {
                work();
                const std::lock_guard lock(mutex);
                done = true;
                finished.notify_one();
            });
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return done; });
        } else {
            std::optional<Result> result;
            post([&] {
                Result value = work();
                const std::lock_guard lock(mutex);
                result.emplace(std::move(value));
                done = true;
                finished.notify_one();
            });
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return done; });
            return std::move(*result);
        }
    }
};

} // namespace lirwen
