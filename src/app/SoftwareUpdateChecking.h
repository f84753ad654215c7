#pragma once

#include <QObject>

namespace lirwen {

// What the views need of the software updater: whether the last check found an update, and a
// user-initiated check. The updater lives above the views, so they see only this.
class SoftwareUpdateChecking : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isUpdateAvailable READ isUpdateAvailable NOTIFY isUpdateAvailableChanged)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates CONSTANT)

public:
    using QObject::QObject;

    virtual bool isUpdateAvailable() const = 0;
    // False in a build without an update feed: there is nothing to check.
    virtual bool canCheckForUpdates() const = 0;
    // Brings the application to the front and runs a check the user asked for.
    Q_INVOKABLE virtual void checkForUpdates() = 0;

signals:
    void isUpdateAvailableChanged();
};

} // namespace lirwen
