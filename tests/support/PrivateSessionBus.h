#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace lirwen::test {

// A D-Bus session bus of the test's own, with the session's activatable services (so the
// accessibility bus starts when someone asks for it, and not before), ended with the test
// together with everything it started.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();

    bool isRunning() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    QProcessEnvironment clientEnvironment() const;

    // Starts the accessibility bus by asking for its address, and switches it on; its
    // address, or empty when it did not start.
    QString startAccessibilityBus();
    // Ends the accessibility bus (its launcher and the bus daemon it started).
    void stopAccessibilityBus();

private:
    QString call(const QStringList &arguments) const;
    qint64 ownerPid(const QString &name) const;

    QTemporaryDir m_runtime;
    QProcess m_daemon;
    QString m_address;
};

} // namespace lirwen::test
