#pragma once

#include "app/Permission.h"
#include "platform/AccessibilityTrust.h"

#include <QCoroTask>
#include <QObject>

namespace lirwen {

class Env;
class MicrophoneAccess;
class SettingsOpener;

// The one place the program reads whether the microphone and Accessibility grants are
// present, asks for them, or opens the desktop's settings page for them. Besides the reads at
// creation and activation it follows its sources (the sound server, the accessibility bus),
// so a grant that comes or goes later is published without the window. Main thread only.
class PermissionChecker final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool microphoneGranted READ microphoneGranted NOTIFY microphoneGrantedChanged)
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY accessibilityGrantedChanged)

public:
    // Reads both grants once at creation, then follows both sources.
    PermissionChecker(MicrophoneAccess &microphone, AccessibilityTrust &accessibility, SettingsOpener &settings,
        const Env &env, QObject *parent = nullptr);
    ~PermissionChecker() override;

    // The one instance of the process, installed by the application state (null before).
    static PermissionChecker *shared();
    static void setShared(PermissionChecker *checker);

    bool microphoneGranted() const { return m_microphoneGranted; }
    bool accessibilityGranted() const { return m_accessibilityGranted; }
    // What the last refresh found of the Accessibility grant.
    const AccessibilityTrust::Checks &accessibilityChecks() const { return m_accessibilityChecks; }

    // Reads both grants again; nothing inside a design-time preview.
    void refresh();
    // Asks for a grant; does not refresh the flags itself.
    QCoro::Task<void> request(Permission permission);
    // Opens the grant's settings page; false when the desktop has none we can open.
    bool openSystemSettings(Permission permission);
    // Whether this desktop has a settings page for the grant that the program can open.
    bool canOpenSystemSettings(Permission permission) const;

    // Refreshes each time the application becomes active (a QGuiApplication, or a test's
    // object with the same signal).
    template <typename Source> void refreshWhenActivated(Source *source)
    {
        connect(source, &Source::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                refresh();
        });
    }

signals:
    void microphoneGrantedChanged();
    void accessibilityGrantedChanged();

private:
    MicrophoneAccess &m_microphone;
    AccessibilityTrust &m_accessibility;
    SettingsOpener &m_settings;
    const Env &m_env;
    bool m_microphoneGranted = false;
    bool m_accessibilityGranted = false;
    AccessibilityTrust::Checks m_accessibilityChecks;
};

} // namespace lirwen
