#pragma once

#include "platform/DesktopBackends.h"
#include "platform/MainWindowActivation.h"
#include "platform/xdg/XdgDesktopApplications.h"
#include "support/FakeAccessibilityClient.h"
#include "support/FakeAccessibilityTrust.h"
#include "support/FakeActivationPolicy.h"
#include "support/FakeAudioDeviceList.h"
#include "support/FakeCaptureUnit.h"
#include "support/FakeKeyEventPoster.h"
#include "support/FakeKeyEventSource.h"
#include "support/FakeKeyboardLayout.h"
#include "support/FakeLocaleServices.h"
#include "support/FakeLoginItem.h"
#include "support/FakeMicrophoneAccess.h"
#include "support/FakePanelPlatform.h"
#include "support/FakeScreenGeometry.h"
#include "support/FakeSettingsOpener.h"
#include "support/FakeSystemUserName.h"
#include "support/FakeSystemVolume.h"
#include "support/FakeWavPlayer.h"
#include "support/FakeWorkspace.h"
#include "support/InMemoryKeychain.h"
#include "support/InMemoryPasteboard.h"
#include "support/RecordingFileRevealer.h"
#include "support/RecordingUrlOpener.h"

#include <QPointer>
#include <QWindow>

namespace lirwen::test {

// Counts the requests to bring the main window forward.
class FakeMainWindowActivation final : public MainWindowActivation {
public:
    void showMainWindow() override { ++shows; }
    int shows = 0;
};

// Every desktop back end as a fake the test drives and reads, the applications read from the
// given data folders. Emit the accessibility signals to stand for the bus's changes.
class FakeDesktopBackends final : public DesktopBackends {
public:
    FakeDesktopBackends(const Clock &clock, NotificationCenter &center, QStringList applicationDataDirs);

    Keychain &keychain() override { return keychainItems; }
    KeyEventSource &keySource() override { return keys; }
    KeyEventPoster &keyPoster() override { return postedKeys; }
    Pasteboard &pasteboard() override { return clipboard; }
    AudioDeviceList &audioDevices() override { return devices; }
    MicrophoneAccess &microphone() override { return microphoneAccess; }
    SystemVolume &systemVolume() override { return volume; }
    LocaleServices &locales() override { return localeServices; }
    AccessibilityTrust &accessibilityTrust() override { return trust; }
    AccessibilityClient &accessibility() override { return accessibilityClient; }
    SettingsOpener &settingsOpener() override { return settings; }
    UrlOpener &urlOpener() override { return urls; }
    FileRevealer &fileRevealer() override { return revealer; }
    LoginItem &loginItem() override { return login; }
    DesktopApplications &applications() override { return desktopApplications; }
    Workspace &workspace() override { return desktopWorkspace; }
    const ScreenGeometry &screens() override { return screenGeometry; }
    const FocusedWindowInspector &focusInspector() override { return inspector; }
    DesktopEvents &desktopEvents() override { return events; }
    GlobalPointerMonitor &pointerMonitor() override { return pointer; }
    const KeyboardLayout &keyboardLayout() override { return layout; }
    SystemUserName &userName() override { return user; }
    ActivationPolicy &activationPolicy() override { return policy; }
    MainWindowActivation &mainWindowActivation() override { return activation; }
    void setMainWindow(QWindow *window) override { mainWindow = window; }

    std::unique_ptr<CaptureUnit> makeCaptureUnit() override;
    std::unique_ptr<NetworkPathMonitor> makeNetworkMonitor() override;
    WavPlayerFactory players() override { return FakeWavPlayer::factory(playback); }

    InMemoryKeychain keychainItems;
    FakeKeyEventSource keys;
    FakeKeyEventPoster postedKeys;
    InMemoryPasteboard clipboard;
    FakeAudioDeviceList devices;
    FakeMicrophoneAccess microphoneAccess;
    FakeSystemVolume volume;
    FakeLocaleServices localeServices;
    FakeAccessibilityTrust trust;
    FakeAccessibilityClient accessibilityClient;
    FakeSettingsOpener settings;
    RecordingUrlOpener urls;
    RecordingFileRevealer revealer;
    FakeLoginItem login;
    XdgDesktopApplications desktopApplications;
    FakeWorkspace desktopWorkspace;
    FakeScreenGeometry screenGeometry;
    FakeFocusedWindowInspector inspector;
    DesktopEvents events;
    FakeGlobalPointerMonitor pointer;
    FakeKeyboardLayout layout;
    FakeSystemUserName user;
    FakeActivationPolicy policy;
    FakeMainWindowActivation activation;
    QPointer<QWindow> mainWindow;
    // What the capture units made here record, and how the players made here play.
    std::shared_ptr<FakeCaptureScript> capture = std::make_shared<FakeCaptureScript>();
    std::shared_ptr<FakeWavPlayerScript> playback = std::make_shared<FakeWavPlayerScript>();
};

} // namespace lirwen::test
