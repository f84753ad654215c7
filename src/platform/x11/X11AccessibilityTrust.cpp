#include "platform/x11/X11AccessibilityTrust.h"

#include "platform/Env.h"
#include "platform/atspi/AccessibilityBus.h"
#include "platform/atspi/AccessibilityBusWatcher.h"

#include <functional>
#include <future>
#include <thread>

// Xlib's macros (Bool, Status, None…) clash with Qt's names: its headers come last.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

namespace lirwen {

namespace {

struct DisplayChecks {
    bool xtest = false;
    bool xinput2 = false;
};

// Runs the probe on a detached thread and waits at most `bound`; no answer in time gives the
// fallback. While an earlier probe of the same kind still runs (a hung server), the fallback
// comes at once instead of another thread.
template <typename T>
T bounded(std::function<T()> probe, std::chrono::milliseconds bound, const std::shared_ptr<std::atomic_bool> &running,
    T fallback)
{
    bool idle = false;
    if (!running->compare_exchange_strong(idle, true))
        return fallback;
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> answer = promise->get_future();
    std::thread([probe = std::move(probe), promise, running, fallback] {
        T result = fallback;
        try {
            result = probe();
        } catch (...) {
        }
        // Cleared before the answer goes out: a check made as soon as this one returns must
        // find no probe running, or it would report the fallback at once.
        running->store(false);
        promise->set_value(result);
    }).detach();
    if (answer.wait_for(bound) != std::future_status::ready)
        return fallback;
    return answer.get();
}

DisplayChecks probeDisplay(const QByteArray &name)
{
    DisplayChecks checks;
    Display *display = XOpenDisplay(name.constData());
    if (!display)
        return checks;
    int event = 0, error = 0, major = 0, minor = 0;
    checks.xtest = XTestQueryExtension(display, &event, &error, &major, &minor);
    int opcode = 0;
    // XIQueryVersion on a server without the extension would end the process in Xlib's handler.
    if (XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
        major = 2;
        minor = 2;
        checks.xinput2
            = XIQueryVersion(display, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 2));
    }
    XCloseDisplay(display);
    return checks;
}

} // namespace

X11AccessibilityTrust::X11AccessibilityTrust(Options options)
    : m_options(std::move(options))
    , m_displayProbe(std::make_shared<std::atomic_bool>(false))
    , m_busProbe(std::make_shared<std::atomic_bool>(false))
    , m_request(std::make_shared<std::atomic_bool>(false))
{
    if (!m_options.sessionBusAddress.isEmpty())
        m_watcher = std::make_unique<AccessibilityBusWatcher>(m_options.sessionBusAddress);
}

X11AccessibilityTrust::~X11AccessibilityTrust() = default;

void X11AccessibilityTrust::setTrustChangedHandler(std::function<void()> handler)
{
    if (!m_watcher)
        return;
    QObject::disconnect(m_handlerConnection);
    if (handler)
        m_handlerConnection
            = QObject::connect(m_watcher.get(), &AccessibilityBusWatcher::busChanged, std::move(handler));
}

X11AccessibilityTrust::Options X11AccessibilityTrust::optionsFrom(const Env &env)
{
    Options options;
    options.display = env.value(QStringLiteral("DISPLAY")).value_or(QString());
    options.sessionBusAddress = env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).value_or(QString());
    return options;
}

AccessibilityTrust::Checks X11AccessibilityTrust::check()
{
    Checks checks;
    if (!m_options.display.isEmpty()) {
        const QByteArray display = m_options.display.toLocal8Bit();
        const DisplayChecks found = bounded<DisplayChecks>(
            [display] { return probeDisplay(display); }, m_options.bound, m_displayProbe, DisplayChecks {});
        checks.xtest = found.xtest;
        checks.xinput2 = found.xinput2;
    }
    if (!m_options.sessionBusAddress.isEmpty()) {
        const QString address = m_options.sessionBusAddress;
        const std::chrono::milliseconds bound = m_options.bound;
        checks.accessibilityBus = bounded<bool>(
            [address, bound] {
                return !AccessibilityBus::address(address, bound, AccessibilityBus::Start::Never).isEmpty();
            },
            bound, m_busProbe, false);
    }
    return checks;
}

void X11AccessibilityTrust::requestTrust()
{
    if (m_options.sessionBusAddress.isEmpty())
        return;
    const QString address = m_options.sessionBusAddress;
    bounded<bool>([address] { return AccessibilityBus::requestEnabled(address); }, m_options.bound, m_request, false);
}

} // namespace lirwen
