#pragma once

#include "app/SoftwareUpdateChecking.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace lirwen {

class NotificationCenter;

// The two commands a menu bar would hold, which Linux has no application menu for: "Settings…"
// (the tray's entry) and "Check for Updates…" (the tray's entry and the settings page's
// button). GUI thread.
class AppCommands final : public QObject {
    Q_OBJECT
public:
    // `showMainWindow` opens the main window and brings it to the front; `updater` is the
    // process's one updater, kept alive longer by the caller.
    AppCommands(NotificationCenter &center, std::function<void()> showMainWindow, SoftwareUpdateChecking &updater,
        QObject *parent = nullptr);

    // The main window in front, then "openSettings" for its dashboard to answer.
    Q_INVOKABLE void openSettings();
    // The updater's check the user asked for, whether or not the window is open.
    Q_INVOKABLE void checkForUpdates();

private:
    NotificationCenter &m_center;
    std::function<void()> m_showMainWindow;
    SoftwareUpdateChecking &m_updater;
};

} // namespace lirwen
