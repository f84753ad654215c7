#include "platform/glib/DefaultMainContext.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <future>
#include <glib.h>
#include <map>
#include <memory>
#include <thread>
#include <vector>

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
        // Quit from inside the loop: a quit made before the thread has entered it would be lost
        // (the loop marks itself running as it starts) and the join would wait for ever.
        GSource *quit = g_idle_source_new();
        g_source_set_callback(
            quit,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop *>(loop));
                return G_SOURCE_REMOVE;
            },
            m_loop, nullptr);
        g_source_attach(quit, nullptr);
        g_source_unref(quit);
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

// A context of the GUI thread's own, dispatched by Qt's event loop: GIO work started on the
// GUI thread (libsecret's replies to the keychain, the network monitor's signals) is delivered
// back to it, as it was while Qt's GLib dispatcher ran the default context there.
class GuiThreadContext {
public:
    GuiThreadContext()
        : m_context(g_main_context_new())
    {
        g_main_context_acquire(m_context);
        g_main_context_push_thread_default(m_context);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
        // Sources added on this thread since the last turn wake nothing: what the context waits
        // on is asked again on each pass of Qt's loop (a pass that does not wait, as in a loop
        // of processEvents(), never says it is about to block).
        const auto rearm = [this] {
            if (!m_inTurn)
                arm();
        };
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, rearm);
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, rearm);
        arm();
    }

private:
    // What is ready runs; then the context is waited on again through Qt's notifiers.
    void turn()
    {
        if (m_inTurn)
            return;
        m_inTurn = true;
        g_poll(m_fds.data(), guint(m_fds.size()), 0);
        if (g_main_context_check(m_context, m_priority, m_fds.data(), gint(m_fds.size())))
            g_main_context_dispatch(m_context);
        m_inTurn = false;
        arm();
    }

    void arm()
    {
        const bool ready = g_main_context_prepare(m_context, &m_priority);
        gint timeout = -1;
        m_fds.resize(std::max<size_t>(m_fds.size(), 4));
        gint count = 0;
        while ((count = g_main_context_query(m_context, m_priority, &timeout, m_fds.data(), gint(m_fds.size())))
            > gint(m_fds.size()))
            m_fds.resize(size_t(count));
        m_fds.resize(size_t(count));
        std::map<quint64, std::unique_ptr<QSocketNotifier>> kept;
        for (const GPollFD &fd : m_fds) {
            const auto watch = [&](QSocketNotifier::Type type) {
                const quint64 key = (quint64(quint32(fd.fd)) << 2) | quint64(type);
                auto found = m_notifiers.find(key);
                std::unique_ptr<QSocketNotifier> notifier;
                if (found != m_notifiers.end()) {
                    notifier = std::move(found->second);
                    m_notifiers.erase(found);
                } else {
                    notifier = std::make_unique<QSocketNotifier>(fd.fd, type);
                    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { turn(); });
                }
                kept.emplace(key, std::move(notifier));
            };
            if (fd.events & (G_IO_IN | G_IO_HUP | G_IO_ERR))
                watch(QSocketNotifier::Read);
            if (fd.events & G_IO_OUT)
                watch(QSocketNotifier::Write);
        }
        m_notifiers = std::move(kept);
        if (ready)
            m_timer.start(0);
        else if (timeout >= 0)
            m_timer.start(timeout);
        else
            m_timer.stop();
    }

    GMainContext *m_context;
    gint m_priority = 0;
    std::vector<GPollFD> m_fds;
    std::map<quint64, std::unique_ptr<QSocketNotifier>> m_notifiers;
    QTimer m_timer;
    bool m_inTurn = false;
};

ContextThread &contextThread()
{
    static ContextThread thread;
    return thread;
}

} // namespace

namespace {

bool setNoGlib = false;

// Qt's GTK platform theme (asked for, or there to be picked on a GTK desktop) runs GTK on the
// GUI thread, and GTK serves its display from the default context: that has to stay there.
bool gtkThemeMayLoad()
{
    const QString asked = qEnvironmentVariable("QT_QPA_PLATFORMTHEME");
    if (!asked.isEmpty())
        return asked.contains(QLatin1String("gtk"), Qt::CaseInsensitive);
    return QFileInfo::exists(
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes/libqgtk3.so"));
}

} // namespace

void DefaultMainContext::leaveToOwnThread()
{
    if (qEnvironmentVariableIsSet("QT_NO_GLIB") || gtkThemeMayLoad())
        return;
    qputenv("QT_NO_GLIB", "1");
    setNoGlib = true;
}

bool DefaultMainContext::start()
{
    // Only the GUI thread's dispatcher was meant: other threads and the programs started from
    // here get Qt's usual one.
    if (setNoGlib) {
        qunsetenv("QT_NO_GLIB");
        setNoGlib = false;
    }
    // A GLib dispatcher of Qt's iterates the default context itself and would wait forever for
    // a context another thread holds.
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(
        QCoreApplication::instance() ? QCoreApplication::instance()->thread() : QThread::currentThread());
    if (dispatcher && dispatcher->inherits("QEventDispatcherGlib"))
        return false;
    if (!contextThread().start())
        return false;
    // Made once, on the GUI thread, and kept for the process's life.
    const QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread()) {
        static GuiThreadContext *guiContext = new GuiThreadContext;
        Q_UNUSED(guiContext);
    }
    return true;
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
