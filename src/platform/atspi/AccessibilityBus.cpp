#include "platform/atspi/AccessibilityBus.h"

#include <QAtomicInteger>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace lirwen::AccessibilityBus {

namespace {

const QString busService = QStringLiteral("org.a11y.Bus");
const QString busPath = QStringLiteral("/org/a11y/bus");

// One connection per session bus address for the process, so that messages sent without
// waiting still leave in order before a later call on it; made anew once it was lost.
QDBusConnection sessionBus(const QString &address)
{
    const QString name = QStringLiteral("lirwen.AccessibilityBus ") + address;
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    if (bus.isConnected())
        return bus;
    QDBusConnection::disconnectFromBus(name);
    return QDBusConnection::connectToBus(address, name);
}

QDBusMessage enableMessage()
{
    QDBusMessage enable = QDBusMessage::createMethodCall(
        busService, busPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    enable << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
           << QVariant::fromValue(QDBusVariant(true));
    return enable;
}

} // namespace

QString address(const QString &sessionBusAddress, std::chrono::milliseconds timeout, Start start)
{
    if (sessionBusAddress.isEmpty())
        return {};
    QDBusConnection bus = sessionBus(sessionBusAddress);
    if (!bus.isConnected())
        return {};
    QDBusMessage call = QDBusMessage::createMethodCall(busService, busPath, busService, QStringLiteral("GetAddress"));
    call.setAutoStartService(start == Start::Allowed);
    const QDBusMessage reply = bus.call(call, QDBus::Block, int(timeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().toString();
}

bool isReachable(const QString &address)
{
    if (address.isEmpty())
        return false;
    // A connection of its own, closed again: the address may name a bus that is gone.
    static QAtomicInteger<quint64> attempts;
    const QString name = QStringLiteral("lirwen.AccessibilityBus.try %1").arg(attempts.fetchAndAddRelaxed(1));
    const bool connected = QDBusConnection::connectToBus(address, name).isConnected();
    QDBusConnection::disconnectFromBus(name);
    return connected;
}

bool enable(const QString &sessionBusAddress, std::chrono::milliseconds timeout)
{
    if (sessionBusAddress.isEmpty())
        return false;
    QDBusConnection bus = sessionBus(sessionBusAddress);
    if (!bus.isConnected())
        return false;
    return bus.call(enableMessage(), QDBus::Block, int(timeout.count())).type() == QDBusMessage::ReplyMessage;
}

bool requestEnabled(const QString &sessionBusAddress)
{
    if (sessionBusAddress.isEmpty())
        return false;
    QDBusConnection bus = sessionBus(sessionBusAddress);
    if (!bus.isConnected())
        return false;
    QDBusMessage start = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("StartServiceByName"));
    start << busService << 0u;
    return bus.send(start) && bus.send(enableMessage());
}

} // namespace lirwen::AccessibilityBus
