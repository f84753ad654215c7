#pragma once

#include "platform/AccessibilityTrust.h"

#include <QMetaObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <memory>

namespace lirwen {

class AccessibilityBusWatcher;
class Env;

// The display's extensions through Xlib and the accessibility bus through the session bus
// (org.a11y.Bus GetAddress, never starting it). Every probe runs on a thread of its own and
// is waited for at most `bound`: a missing display or bus fails at once, a hung one counts as
// not granted when the time is up, and is not probed again until its earlier probe returned.
// The bus's owner on the session bus is followed, so a bus that starts later is noticed.
class X11AccessibilityTrust final : public AccessibilityTrust {
public:
    struct Options {
        QString display; // empty: no display
        QString sessionBusAddress; // empty: no session bus
        std::chrono::milliseconds bound { 500 };
    };

    explicit X11AccessibilityTrust(Options options);
    ~X11AccessibilityTrust() override;
    // DISPLAY and DBUS_SESSION_BUS_ADDRESS of the environment.
    static Options optionsFrom(const Env &env);

    Checks check() override;
    // Asks the session bus to start org.a11y.Bus and sets org.a11y.Status "IsEnabled" true.
    void requestTrust() override;
    // Made on the creating thread, which must run an event loop for it.
    void setTrustChangedHandler(std::function<void()> handler) override;

    // The accessibility bus as followed here; none without a session bus.
    AccessibilityBusWatcher *busWatcher() const { return m_watcher.get(); }

private:
    Options m_options;
    std::unique_ptr<AccessibilityBusWatcher> m_watcher;
    QMetaObject::Connection m_handlerConnection;
    std::shared_ptr<std::atomic_bool> m_displayProbe;
    std::shared_ptr<std::atomic_bool> m_busProbe;
    std::shared_ptr<std::atomic_bool> m_request;
};

} // namespace lirwen
