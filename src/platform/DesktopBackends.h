#pragma once

#include "platform/DesktopApplications.h"
#include "platform/FocusedWindowInspector.h"
#include "platform/WavPlayer.h"
#include "platform/Workspace.h"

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
class DesktopEvents;
class Env;
class FileRevealer;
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
class PostedKeyLedger;
class ScreenGeometry;
class SettingsOpener;
class SystemUserName;
class SystemVolume;
class UrlOpener;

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

// The same back ends one at a time, for a program that needs only a few of them: each of these
// opens only what its own back end reaches. makeDesktopBackends makes the same ones with
// these. An empty display name means DISPLAY. GUI thread.

// The keyboard. Keys the poster posts go into `ledger` first, so a source that shares the
// ledger skips them; a source without one hears every key.
std::unique_ptr<KeyEventSource> makeKeySource(PostedKeyLedger *ledger = nullptr, const QByteArray &displayName = {});
std::unique_ptr<KeyEventPoster> makeKeyPoster(PostedKeyLedger &ledger);
// Layout changes are posted on `center` when one is given.
std::unique_ptr<KeyboardLayout> makeKeyboardLayout(const QByteArray &displayName, NotificationCenter *center);
std::unique_ptr<Pasteboard> makePasteboard();

// Sound: the input devices post their changes on `center`.
std::unique_ptr<AudioDeviceList> makeAudioDevices(NotificationCenter &center);
std::unique_ptr<MicrophoneAccess> makeMicrophoneAccess();
std::unique_ptr<CaptureUnit> makeCaptureUnit();
std::unique_ptr<SystemVolume> makeSystemVolume();
// Each player plays on the sink `sinkName` names when it starts (empty: the server's default).
WavPlayerFactory makeWavPlayers(std::function<QString()> sinkName);

// The accessibility bus: the client reads other applications' elements, the trust says whether
// this process may (its options from `env`).
std::unique_ptr<AccessibilityClient> makeAccessibilityClient();
std::unique_ptr<AccessibilityTrust> makeAccessibilityTrust(const Env &env);

// The running applications and their windows. The workspace reads the applications and the
// full-screen check the workspace, so they come together and go in reverse order; the check
// reads nothing while `isAccessibilityGranted` says no.
struct DesktopWindows {
    std::unique_ptr<DesktopApplications> applications;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<FocusedWindowInspector> focusInspector;
};
DesktopWindows makeDesktopWindows(const QString &displayName, std::function<bool()> isAccessibilityGranted);
std::unique_ptr<DesktopApplications> makeDesktopApplications();
std::unique_ptr<DesktopEvents> makeDesktopEvents();
std::unique_ptr<GlobalPointerMonitor> makePointerMonitor();

std::unique_ptr<Keychain> makeKeychain();
std::unique_ptr<UrlOpener> makeUrlOpener();
// The desktop's settings, as `env` names the desktop.
std::unique_ptr<SettingsOpener> makeSettingsOpener(const Env &env);

} // namespace lirwen
