#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QQmlEngine;
class QQuickView;

namespace lirwen {

class AppCommands;
class AppDelegate;
class AppInfo;
class AppState;
class AppViewModel;
class BrowserURLService;
class DesktopBackends;
class Env;
class MainWindowPages;
class NotificationCenter;
class ShowInMenuBarManager;
class SoftwareUpdater;
class TrayMenu;
class TrayMenuModel;

// The composition root: makes the real platform services and every shared instance in the
// start-up's order, the main window and the tray, and runs the orderly quit. One per process,
// on the GUI thread of a QApplication.
class PelkoApplication final : public QObject {
    Q_OBJECT
public:
    struct Options {
        const Env &env;
        // Told the name of each start-up step as it is taken, with the application being made
        // (the start-up test's probe).
        std::function<void(const QString &step, const PelkoApplication &application)> onStep;
        // The desktop's back ends, given the notification center; empty: those of the running
        // desktop (a test gives fakes, to see what the application wires to them).
        std::function<std::unique_ptr<DesktopBackends>(NotificationCenter &)> makeDesktop = {};
    };

    explicit PelkoApplication(Options options, QObject *parent = nullptr);
    ~PelkoApplication() override;

    // The program: one instance per user, then the event loop. main() only calls it.
    static int run(int argc, char **argv);

    // The end of launching: the delegate's sequence, then the main window, except under a
    // test host.
    void finishLaunching();
    // Log and analytics flushed, settings written, the volume restored, then the loop ends.
    void quit();

    void showMainWindow();
    QQuickView *mainWindow() const;
    AppState &appState() const;
    AppDelegate &delegate() const;
    TrayMenuModel &trayMenuModel() const;
    // "Settings…" and "Check for Updates…", for the views that offer them.
    AppCommands &commands() const;
    // The main window's page models.
    const MainWindowPages &pages() const;
    const AppInfo &info() const;
    // The one software updater, the tray's manager of "settings.showInMenuBar" and the tray
    // icon: null until their start-up steps have made them.
    SoftwareUpdater *softwareUpdater() const;
    ShowInMenuBarManager *menuBarManager() const;
    TrayMenu *trayMenu() const;
    // What reads the browsers' addresses for the captured context.
    BrowserURLService &browsers() const;

    static constexpr int minimumWidth = 1060;
    static constexpr int minimumHeight = 750;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace lirwen
