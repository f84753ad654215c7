#include "platform/DesktopBackends.h"

#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/Env.h"
#include "platform/IcuLocaleServices.h"
#include "platform/PasswdUserName.h"
#include "platform/PostedKeyLedger.h"
#include "platform/atspi/AccessibilityBusWatcher.h"
#include "platform/atspi/AtSpiAccessibilityClient.h"
#include "platform/pulse/PulseAudioDeviceList.h"
#include "platform/pulse/PulseAudioMicrophoneAccess.h"
#include "platform/pulse/PulseAudioSystemVolume.h"
#include "platform/qt/QtCaptureUnit.h"
#include "platform/qt/QtNetworkPathMonitor.h"
#include "platform/qt/QtScreenGeometry.h"
#include "platform/qt/QtWavPlayer.h"
#include "platform/secret/SecretServiceKeychain.h"
#include "platform/x11/QtPasteboard.h"
#include "platform/x11/X11AccessibilityTrust.h"
#include "platform/x11/X11ActivationPolicy.h"
#include "platform/x11/X11DesktopEvents.h"
#include "platform/x11/X11FocusedWindowInspector.h"
#include "platform/x11/X11KeyEventSource.h"
#include "platform/x11/X11KeyboardLayout.h"
#include "platform/x11/X11MainWindowActivation.h"
#include "platform/x11/X11Workspace.h"
#include "platform/x11/XInput2GlobalPointerMonitor.h"
#include "platform/x11/XTestKeyEventPoster.h"
#include "platform/xdg/DesktopFileRevealer.h"
#include "platform/xdg/DesktopSettingsOpener.h"
#include "platform/xdg/DesktopUrlOpener.h"
#include "platform/xdg/XdgAutostartLoginItem.h"
#include "platform/xdg/XdgDesktopApplications.h"

#include <QCoreApplication>

namespace lirwen {

namespace {

QString displayOf(const Env &env)
{
    return env.value(QStringLiteral("DISPLAY")).value_or(QString());
}

// The two the desktop wires to each other: the trust's bus watcher tells the client that the
// bus changed.
std::unique_ptr<X11AccessibilityTrust> x11AccessibilityTrust(const Env &env)
{
    return std::make_unique<X11AccessibilityTrust>(X11AccessibilityTrust::optionsFrom(env));
}

std::unique_ptr<AtSpiAccessibilityClient> atSpiAccessibilityClient()
{
    return std::make_unique<AtSpiAccessibilityClient>();
}

// Declared in the order they are made: a later one may hold an earlier one, and goes first.
class RunningDesktop final : public DesktopBackends {
public:
    RunningDesktop(const Env &env, const AppFolders &folders, NotificationCenter &center,
        std::function<bool()> isAccessibilityGranted)
        : m_keychain(makeKeychain())
        , m_ledger(SystemClock::shared())
        , m_keySource(makeKeySource(&m_ledger))
        , m_keyPoster(makeKeyPoster(m_ledger))
        , m_pasteboard(makePasteboard())
        , m_devices(makeAudioDevices(center))
        , m_microphone(makeMicrophoneAccess())
        , m_volume(makeSystemVolume())
        , m_locales(env)
        , m_accessibilityTrust(x11AccessibilityTrust(env))
        , m_settingsOpener(makeSettingsOpener(env))
        , m_urlOpener(makeUrlOpener())
        , m_loginItem(folders.autostart(), QCoreApplication::applicationFilePath())
        , m_windows(makeDesktopWindows(displayOf(env), std::move(isAccessibilityGranted)))
        , m_accessibility(atSpiAccessibilityClient())
        , m_desktopEvents(makeDesktopEvents())
        , m_pointerMonitor(makePointerMonitor())
        , m_keyboardLayout(makeKeyboardLayout(displayOf(env).toLocal8Bit(), &center))
    {
        if (AccessibilityBusWatcher *bus = m_accessibilityTrust->busWatcher()) {
            connect(bus, &AccessibilityBusWatcher::applicationsChanged, this,
                &DesktopBackends::accessibilityApplicationsChanged);
            connect(bus, &AccessibilityBusWatcher::busChanged, this, [this] {
                m_accessibility->busChanged();
                emit accessibilityBusChanged();
            });
        }
    }

    Keychain &keychain() override { return *m_keychain; }
    KeyEventSource &keySource() override { return *m_keySource; }
    KeyEventPoster &keyPoster() override { return *m_keyPoster; }
    Pasteboard &pasteboard() override { return *m_pasteboard; }
    AudioDeviceList &audioDevices() override { return *m_devices; }
    MicrophoneAccess &microphone() override { return *m_microphone; }
    SystemVolume &systemVolume() override { return *m_volume; }
    LocaleServices &locales() override { return m_locales; }
    AccessibilityTrust &accessibilityTrust() override { return *m_accessibilityTrust; }
    AccessibilityClient &accessibility() override { return *m_accessibility; }
    SettingsOpener &settingsOpener() override { return *m_settingsOpener; }
    UrlOpener &urlOpener() override { return *m_urlOpener; }
    FileRevealer &fileRevealer() override { return m_revealer; }
    LoginItem &loginItem() override { return m_loginItem; }
    DesktopApplications &applications() override { return *m_windows.applications; }
    Workspace &workspace() override { return *m_windows.workspace; }
    const ScreenGeometry &screens() override { return m_screens; }
    const FocusedWindowInspector &focusInspector() override { return *m_windows.focusInspector; }
    DesktopEvents &desktopEvents() override { return *m_desktopEvents; }
    GlobalPointerMonitor &pointerMonitor() override { return *m_pointerMonitor; }
    const KeyboardLayout &keyboardLayout() override { return *m_keyboardLayout; }
    SystemUserName &userName() override { return m_userName; }
    ActivationPolicy &activationPolicy() override { return m_activationPolicy; }
    MainWindowActivation &mainWindowActivation() override { return m_mainWindowActivation; }
    void setMainWindow(QWindow *window) override { m_activationPolicy.setMainWindow(window); }

    std::unique_ptr<CaptureUnit> makeCaptureUnit() override { return lirwen::makeCaptureUnit(); }
    std::unique_ptr<NetworkPathMonitor> makeNetworkMonitor() override
    {
        return std::make_unique<QtNetworkPathMonitor>();
    }
    WavPlayerFactory players() override
    {
        return makeWavPlayers([this] { return m_volume->defaultOutputSink().value_or(QString()); });
    }

private:
    std::unique_ptr<Keychain> m_keychain;
    PostedKeyLedger m_ledger;
    std::unique_ptr<KeyEventSource> m_keySource;
    std::unique_ptr<KeyEventPoster> m_keyPoster;
    std::unique_ptr<Pasteboard> m_pasteboard;
    std::unique_ptr<AudioDeviceList> m_devices;
    std::unique_ptr<MicrophoneAccess> m_microphone;
    std::unique_ptr<SystemVolume> m_volume;
    IcuLocaleServices m_locales;
    std::unique_ptr<X11AccessibilityTrust> m_accessibilityTrust;
    std::unique_ptr<SettingsOpener> m_settingsOpener;
    std::unique_ptr<UrlOpener> m_urlOpener;
    DesktopFileRevealer m_revealer;
    XdgAutostartLoginItem m_loginItem;
    DesktopWindows m_windows;
    std::unique_ptr<AtSpiAccessibilityClient> m_accessibility;
    QtScreenGeometry m_screens;
    std::unique_ptr<DesktopEvents> m_desktopEvents;
    X11MainWindowActivation m_mainWindowActivation;
    std::unique_ptr<GlobalPointerMonitor> m_pointerMonitor;
    std::unique_ptr<KeyboardLayout> m_keyboardLayout;
    PasswdUserName m_userName;
    X11ActivationPolicy m_activationPolicy;
};

} // namespace

std::unique_ptr<DesktopBackends> makeDesktopBackends(
    const Env &env, const AppFolders &folders, NotificationCenter &center, std::function<bool()> isAccessibilityGranted)
{
    return std::make_unique<RunningDesktop>(env, folders, center, std::move(isAccessibilityGranted));
}

} // namespace lirwen

namespace lirwen {

std::unique_ptr<KeyEventSource> makeKeySource(PostedKeyLedger *ledger, const QByteArray &displayName)
{
    return std::make_unique<X11KeyEventSource>(ledger, displayName);
}

std::unique_ptr<KeyEventPoster> makeKeyPoster(PostedKeyLedger &ledger)
{
    return std::make_unique<XTestKeyEventPoster>(ledger);
}

std::unique_ptr<KeyboardLayout> makeKeyboardLayout(const QByteArray &displayName, NotificationCenter *center)
{
    return std::make_unique<X11KeyboardLayout>(displayName, center);
}

std::unique_ptr<Pasteboard> makePasteboard()
{
    return std::make_unique<QtPasteboard>();
}

std::unique_ptr<AudioDeviceList> makeAudioDevices(NotificationCenter &center)
{
    return std::make_unique<PulseAudioDeviceList>(center);
}

std::unique_ptr<MicrophoneAccess> makeMicrophoneAccess()
{
    return std::make_unique<PulseAudioMicrophoneAccess>();
}

std::unique_ptr<CaptureUnit> makeCaptureUnit()
{
    return std::make_unique<QtCaptureUnit>();
}

std::unique_ptr<SystemVolume> makeSystemVolume()
{
    return std::make_unique<PulseAudioSystemVolume>();
}

WavPlayerFactory makeWavPlayers(std::function<QString()> sinkName)
{
    return QtWavPlayer::factory(std::move(sinkName));
}

std::unique_ptr<AccessibilityClient> makeAccessibilityClient()
{
    return atSpiAccessibilityClient();
}

std::unique_ptr<AccessibilityTrust> makeAccessibilityTrust(const Env &env)
{
    return x11AccessibilityTrust(env);
}

DesktopWindows makeDesktopWindows(const QString &displayName, std::function<bool()> isAccessibilityGranted)
{
    DesktopWindows windows;
    windows.applications = makeDesktopApplications();
    auto workspace = std::make_unique<X11Workspace>(displayName, *windows.applications);
    windows.focusInspector = std::make_unique<X11FocusedWindowInspector>(*workspace, std::move(isAccessibilityGranted));
    windows.workspace = std::move(workspace);
    return windows;
}

std::unique_ptr<DesktopApplications> makeDesktopApplications()
{
    return std::make_unique<XdgDesktopApplications>();
}

std::unique_ptr<DesktopEvents> makeDesktopEvents()
{
    return std::make_unique<X11DesktopEvents>();
}

std::unique_ptr<GlobalPointerMonitor> makePointerMonitor()
{
    return std::make_unique<XInput2GlobalPointerMonitor>();
}

std::unique_ptr<Keychain> makeKeychain()
{
    return std::make_unique<SecretServiceKeychain>();
}

std::unique_ptr<UrlOpener> makeUrlOpener()
{
    return std::make_unique<DesktopUrlOpener>();
}

std::unique_ptr<SettingsOpener> makeSettingsOpener(const Env &env)
{
    return std::make_unique<DesktopSettingsOpener>(env);
}

} // namespace lirwen
