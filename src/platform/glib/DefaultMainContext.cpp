#include "platform/glib/DefaultMainContext.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <future>
#include <glib.h>
#include <thread>

namespace lirwen {

namespace {

class ContextThread {
public:
    bool start()
    {
        const std::lock_guard lock(m_mutex);
        if (m_running)
            return true;
        std::promise<bool> acquired;
        auto owned = acquired.get_future();
        m_loop = g_main_loop_new(nullptr, FALSE);
        m_thread = std::thread([this, &acquired] {
            // Held for the thread's life: from now on only this thread dispatches the
            // context, and work posted from elsewhere is queued to it.
            if (!g_main_context_acquire(nullptr)) {
                acquired.set_value(false);
                return;
            }
            m_id = std::this_thread::get_id();
            acquired.set_value(true);
            g_main_loop_run(m_loop);
            g_main_context_release(nullptr);
        });
        if (!owned.get()) {
            m_thread.join();
            g_main_loop_unref(m_loop);
            m_loop = nullptr;
            return false;
        }
        m_running = true;
        return true;
    }

    ~ContextThread()
    {
        if (!m_running)
            return;
        g_main_loop_quit(m_loop);
        g_main_context_wakeup(nullptr);
        m_thread.join();
        g_main_loop_unref(m_loop);
    }

    bool running() const { return m_running; }
    bool onThread() const { return m_running && std::this_thread::get_id() == m_id; }

private:
    std::mutex m_mutex;
    std::atomic<bool> m_running = false;
    std::thread m_thread;
    std::thread::id m_id;
    GMainLoop *m_loop = nullptr;
};

ContextThread &contextThread()
{
    static ContextThread thread;
    return thread;
}

} // namespace

void DefaultMainContext::leaveToOwnThread()
{
    qputenv("QT_NO_GLIB", "1");
}

bool DefaultMainContext::start()
{
    // A GLib dispatcher of Qt's iterates the default context itself and would wait forever for
    // a context another thread holds.
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(
        QCoreApplication::instance() ? QCoreApplication::instance()->thread() : QThread::currentThread());
    if (dispatcher && dispatcher->inherits("QEventDispatcherGlib"))
        return false;
    return contextThread().start();
}

bool DefaultMainContext::isRunning()
{
    return contextThread().running();
}

bool DefaultMainContext::onThread()
{
    return contextThread().onThread();
}

void DefaultMainContext::post(std::function<void()> work)
{
    if (!isRunning()) {
        work();
        return;
    }
    auto *queued = new std::function<void()>(std::move(work));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()> *>(data))();
            return G_SOURCE_REMOVE;
        },
        queued, [](gpointer data) { delete static_cast<std::function<void()> *>(data); });
}

} // namespace lirwen
