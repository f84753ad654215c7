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

// Declared in the order they are made: a later one may hold an earlier one, and goes first.
class RunningDesktop final : public DesktopBackends {
public:
    RunningDesktop(const Env &env, const AppFolders &folders, NotificationCenter &center,
        std::function<bool()> isAccessibilityGranted)
        : m_ledger(SystemClock::shared())
        , m_keySource(&m_ledger)
        , m_keyPoster(m_ledger)
        , m_devices(center)
        , m_locales(env)
        , m_accessibilityTrust(X11AccessibilityTrust::optionsFrom(env))
        , m_settingsOpener(env)
        , m_loginItem(folders.autostart(), QCoreApplication::applicationFilePath())
        , m_workspace(displayOf(env), m_applications)
        , m_focusInspector(m_workspace, std::move(isAccessibilityGranted))
        , m_keyboardLayout(displayOf(env).toLocal8Bit(), &center)
    {
        if (AccessibilityBusWatcher *bus = m_accessibilityTrust.busWatcher()) {
            connect(bus, &AccessibilityBusWatcher::applicationsChanged, this,
                &DesktopBackends::accessibilityApplicationsChanged);
            connect(bus, &AccessibilityBusWatcher::busChanged, this, [this] {
                m_accessibility.busChanged();
                emit accessibilityBusChanged();
            });
        }
    }

    Keychain &keychain() override { return m_keychain; }
    KeyEventSource &keySource() override { return m_keySource; }
    KeyEventPoster &keyPoster() override { return m_keyPoster; }
    Pasteboard &pasteboard() override { return m_pasteboard; }
    AudioDeviceList &audioDevices() override { return m_devices; }
    MicrophoneAccess &microphone() override { return m_microphone; }
    SystemVolume &systemVolume() override { return m_volume; }
    LocaleServices &locales() override { return m_locales; }
    AccessibilityTrust &accessibilityTrust() override { return m_accessibilityTrust; }
    AccessibilityClient &accessibility() override { return m_accessibility; }
    SettingsOpener &settingsOpener() override { return m_settingsOpener; }
    UrlOpener &urlOpener() override { return m_urlOpener; }
    FileRevealer &fileRevealer() override { return m_revealer; }
    LoginItem &loginItem() override { return m_loginItem; }
    DesktopApplications &applications() override { return m_applications; }
    Workspace &workspace() override { return m_workspace; }
    const ScreenGeometry &screens() override { return m_screens; }
    const FocusedWindowInspector &focusInspector() override { return m_focusInspector; }
    DesktopEvents &desktopEvents() override { return m_desktopEvents; }
    GlobalPointerMonitor &pointerMonitor() override { return m_pointerMonitor; }
    const KeyboardLayout &keyboardLayout() override { return m_keyboardLayout; }
    SystemUserName &userName() override { return m_userName; }
    ActivationPolicy &activationPolicy() override { return m_activationPolicy; }
    MainWindowActivation &mainWindowActivation() override { return m_mainWindowActivation; }
    void setMainWindow(QWindow *window) override { m_activationPolicy.setMainWindow(window); }

    std::unique_ptr<CaptureUnit> makeCaptureUnit() override { return std::make_unique<QtCaptureUnit>(); }
    std::unique_ptr<NetworkPathMonitor> makeNetworkMonitor() override
    {
        return std::make_unique<QtNetworkPathMonitor>();
    }
    WavPlayerFactory players() override
    {
        return QtWavPlayer::factory([this] { return m_volume.defaultOutputSink().value_or(QString()); });
    }

private:
    SecretServiceKeychain m_keychain;
    PostedKeyLedger m_ledger;
    X11KeyEventSource m_keySource;
    XTestKeyEventPoster m_keyPoster;
    QtPasteboard m_pasteboard;
    PulseAudioDeviceList m_devices;
    PulseAudioMicrophoneAccess m_microphone;
    PulseAudioSystemVolume m_volume;
    IcuLocaleServices m_locales;
    X11AccessibilityTrust m_accessibilityTrust;
    DesktopSettingsOpener m_settingsOpener;
    DesktopUrlOpener m_urlOpener;
    DesktopFileRevealer m_revealer;
    XdgAutostartLoginItem m_loginItem;
    XdgDesktopApplications m_applications;
    X11Workspace m_workspace;
    AtSpiAccessibilityClient m_accessibility;
    QtScreenGeometry m_screens;
    X11FocusedWindowInspector m_focusInspector;
    X11DesktopEvents m_desktopEvents;
    X11MainWindowActivation m_mainWindowActivation;
    XInput2GlobalPointerMonitor m_pointerMonitor;
    X11KeyboardLayout m_keyboardLayout;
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
