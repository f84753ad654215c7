#include "platform/atspi/AccessibilityBusWatcher.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <thread>

namespace lirwen {

namespace {

const QString busService = QStringLiteral("org.a11y.Bus");
const QString busPath = QStringLiteral("/org/a11y/bus");
const QString busDaemon = QStringLiteral("org.freedesktop.DBus");
const QString connectionPrefix = QStringLiteral("lirwen.AccessibilityBusWatcher ");

} // namespace

AccessibilityBusWatcher::AccessibilityBusWatcher(QString sessionBusAddress, QObject *parent)
    : QObject(parent)
    , m_sessionBusAddress(std::move(sessionBusAddress))
    , m_sessionBusName(connectionPrefix + m_sessionBusAddress)
{
    if (m_sessionBusAddress.isEmpty())
        return;
    connectInBackground(m_sessionBusAddress, m_sessionBusName, [this](bool connected) { watchSessionBus(connected); });
}

AccessibilityBusWatcher::~AccessibilityBusWatcher()
{
    stopFollowingApplications();
}

void AccessibilityBusWatcher::connectInBackground(
    const QString &address, const QString &name, std::function<void(bool)> done)
{
    QPointer<AccessibilityBusWatcher> self(this);
    std::thread([self, address, name, done = std::move(done)] {
        const bool connected = QDBusConnection::connectToBus(address, name).isConnected();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, done, connected] {
                if (self)
                    done(connected);
            },
            Qt::QueuedConnection);
    }).detach();
}

void AccessibilityBusWatcher::watchSessionBus(bool connected)
{
    if (!connected)
        return;
    m_owner = std::make_unique<QDBusServiceWatcher>(
        busService, QDBusConnection(m_sessionBusName), QDBusServiceWatcher::WatchForOwnerChange);
    connect(m_owner.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString &, const QString &, const QString &newOwner) {
            stopFollowingApplications();
            if (!newOwner.isEmpty())
                followAccessibilityBus();
            emit busChanged();
        });
    followAccessibilityBus();
    emit watching();
}

void AccessibilityBusWatcher::followAccessibilityBus()
{
    QDBusMessage call = QDBusMessage::createMethodCall(busService, busPath, busService, QStringLiteral("GetAddress"));
    call.setAutoStartService(false); // started by whoever needs it, never by a watcher
    const quint64 generation = ++m_generation;
    auto *pending = new QDBusPendingCallWatcher(QDBusConnection(m_sessionBusName).asyncCall(call, 5000), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QString> reply = *call;
        if (reply.isError() || reply.value().isEmpty() || generation != m_generation)
            return;
        const QString name = connectionPrefix + reply.value();
        connectInBackground(reply.value(), name, [this, name, generation](bool connected) {
            if (!connected || generation != m_generation) {
                QDBusConnection::disconnectFromBus(name);
                return;
            }
            m_accessibilityBusName = name;
            QDBusConnection(name).connect(busDaemon, QStringLiteral("/org/freedesktop/DBus"), busDaemon,
                QStringLiteral("NameOwnerChanged"), this, SLOT(nameOwnerChanged(QString, QString, QString)));
        });
    });
}

void AccessibilityBusWatcher::stopFollowingApplications()
{
    ++m_generation;
    if (m_accessibilityBusName.isEmpty())
        return;
    const QString name = std::exchange(m_accessibilityBusName, QString());
    QDBusConnection(name).disconnect(busDaemon, QStringLiteral("/org/freedesktop/DBus"), busDaemon,
        QStringLiteral("NameOwnerChanged"), this, SLOT(nameOwnerChanged(QString, QString, QString)));
    QDBusConnection::disconnectFromBus(name);
}

void AccessibilityBusWatcher::nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner)
{
    // Each application holds one connection, known by its unique name (":1.42").
    if (name.startsWith(QLatin1Char(':')) && (oldOwner.isEmpty() != newOwner.isEmpty()))
        emit applicationsChanged();
}

} // namespace lirwen
