#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>

class QDBusServiceWatcher;

namespace lirwen {

// Follows the accessibility bus without polling and without ever waiting on D-Bus on the
// GUI thread: its owner on the session bus (org.a11y.Bus coming or going) and, while it
// runs, the clients joining and leaving the bus itself, which is how an application appears
// on it or leaves it. Connections are made on a thread of their own (a hung bus blocks only
// that thread); calls are asynchronous.
class AccessibilityBusWatcher final : public QObject {
    Q_OBJECT
public:
    // An empty address: no session bus, nothing is ever reported.
    explicit AccessibilityBusWatcher(QString sessionBusAddress, QObject *parent = nullptr);
    ~AccessibilityBusWatcher() override;

    // The session bus is being watched (its connection was made).
    bool isWatching() const { return m_owner != nullptr; }
    bool isFollowingApplications() const { return !m_accessibilityBusName.isEmpty(); }

signals:
    void busChanged();
    void applicationsChanged();
    void watching(); // the session bus connection is made and the bus's owner followed

private slots:
    void nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    // Connects on a thread of its own, then calls `done` here with the connection (null: none).
    void connectInBackground(const QString &address, const QString &name, std::function<void(bool)> done);
    void watchSessionBus(bool connected);
    void followAccessibilityBus();
    void stopFollowingApplications();

    QString m_sessionBusAddress;
    QString m_sessionBusName;
    std::unique_ptr<QDBusServiceWatcher> m_owner;
    QString m_accessibilityBusName; // our connection to the accessibility bus, when made
    quint64 m_generation = 0; // a bus that went while we were connecting to it is not followed
};

} // namespace lirwen
