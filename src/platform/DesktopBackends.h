#pragma once

#include "platform/WavPlayer.h"

#include <QObject>
#include <functional>
#include <memory>

class QWindow;

namespace lirwen {

class AccessibilityClient;
class AccessibilityTrust;
class ActivationPolicy;
class AppFolders;
class AudioDeviceList;
class CaptureUnit;
class DesktopApplications;
class DesktopEvents;
class Env;
class FileRevealer;
class FocusedWindowInspector;
class GlobalPointerMonitor;
class KeyEventPoster;
class KeyEventSource;
class KeyboardLayout;
class Keychain;
class LocaleServices;
class LoginItem;
class MainWindowActivation;
class MicrophoneAccess;
class NetworkPathMonitor;
class NotificationCenter;
class Pasteboard;
class ScreenGeometry;
class SettingsOpener;
class SystemUserName;
class SystemVolume;
class UrlOpener;
class Workspace;

// Every back end the program reaches the desktop through, each behind its interface and held
// for this object's life: made for the running desktop by makeDesktopBackends, or of fakes in
// the tests. GUI thread.
class DesktopBackends : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual Keychain &keychain() = 0;
    virtual KeyEventSource &keySource() = 0;
    virtual KeyEventPoster &keyPoster() = 0;
    virtual Pasteboard &pasteboard() = 0;
    virtual AudioDeviceList &audioDevices() = 0;
    virtual MicrophoneAccess &microphone() = 0;
    virtual SystemVolume &systemVolume() = 0;
    virtual LocaleServices &locales() = 0;
    virtual AccessibilityTrust &accessibilityTrust() = 0;
    virtual AccessibilityClient &accessibility() = 0;
    virtual SettingsOpener &settingsOpener() = 0;
    virtual UrlOpener &urlOpener() = 0;
    virtual FileRevealer &fileRevealer() = 0;
    virtual LoginItem &loginItem() = 0;
    virtual DesktopApplications &applications() = 0;
    virtual Workspace &workspace() = 0;
    virtual const ScreenGeometry &screens() = 0;
    virtual const FocusedWindowInspector &focusInspector() = 0;
    virtual DesktopEvents &desktopEvents() = 0;
    virtual GlobalPointerMonitor &pointerMonitor() = 0;
    virtual const KeyboardLayout &keyboardLayout() = 0;
    virtual SystemUserName &userName() = 0;
    virtual ActivationPolicy &activationPolicy() = 0;
    virtual MainWindowActivation &mainWindowActivation() = 0;
    // The window the activation policy applies to; null before it exists and after it went.
    virtual void setMainWindow(QWindow *window) = 0;

    // Made afresh at every call: each recorder and level meter has its own.
    virtual std::unique_ptr<CaptureUnit> makeCaptureUnit() = 0;
    virtual std::unique_ptr<NetworkPathMonitor> makeNetworkMonitor() = 0;
    // Playback on the default output.
    virtual WavPlayerFactory players() = 0;

signals:
    // An application joined or left the accessibility bus.
    void accessibilityApplicationsChanged();
    // The accessibility bus itself started, restarted or went away.
    void accessibilityBusChanged();
};

// The running desktop: X11, the accessibility bus, PulseAudio, the Secret Service, the XDG
// desktop and Qt's multimedia and network. DISPLAY, DBUS_SESSION_BUS_ADDRESS and the locale
// come from `env`; the login item is an autostart entry in `folders`; the full-screen check
// reads nothing while `isAccessibilityGranted` says no.
std::unique_ptr<DesktopBackends> makeDesktopBackends(const Env &env, const AppFolders &folders,
    NotificationCenter &center, std::function<bool()> isAccessibilityGranted);

} // namespace lirwen
