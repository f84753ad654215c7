#pragma once

#include <QString>
#include <chrono>

namespace lirwen {

// The accessibility bus as the session bus announces it (org.a11y.Bus), reached over QtDBus:
// the one way the program asks for it, enables it and tries it. Every call may be made from
// any thread and never starts a session bus of its own.
namespace AccessibilityBus {

// Whether a call may have the session bus start org.a11y.Bus to answer it.
enum class Start { Allowed, Never };

// The bus's address from GetAddress, or empty with no session bus, after `timeout` or on an
// error.
QString address(const QString &sessionBusAddress, std::chrono::milliseconds timeout, Start start);
// Whether a connection to the bus at `address` can be made and registered.
bool isReachable(const QString &address);
// Sets org.a11y.Status "IsEnabled" true and waits at most `timeout` for the answer.
bool enable(const QString &sessionBusAddress, std::chrono::milliseconds timeout);
// Asks the session bus to start org.a11y.Bus and sets "IsEnabled" true, waiting for neither:
// false when the session bus cannot be reached.
bool requestEnabled(const QString &sessionBusAddress);

} // namespace AccessibilityBus

} // namespace lirwen
