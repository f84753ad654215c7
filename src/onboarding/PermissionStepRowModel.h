#pragma once

#include "app/Permission.h"
#include "platform/MicrophoneAccess.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace lirwen {

class Clock;
class ClockTimer;
class PermissionChecker;

// One permission of the permissions step: its grant and whether it is the one to act on now,
// read from the checker, and the row's own progress through a request.
class PermissionStepRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by PermissionsSetupViewModel")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString successTitle READ successTitle CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString shownTitle READ shownTitle NOTIFY changed)
    Q_PROPERTY(bool isGranted READ isGranted NOTIFY changed)
    Q_PROPERTY(bool isActive READ isActive NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool needsSystemSettings READ needsSystemSettings NOTIFY changed)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY changed)
    // No "Open Settings" where the desktop has no page the program can open: the hint instead.
    Q_PROPERTY(bool showsAction READ showsAction NOTIFY changed)
    Q_PROPERTY(QString settingsHint READ settingsHint NOTIFY changed)
    Q_PROPERTY(lirwen::PermissionStepRowModel::State state READ state NOTIFY changed)
public:
    enum class State { Waiting, Ready, Requesting, AwaitingReturn, NeedsSettings, Granted };
    Q_ENUM(State)

    using Request = std::function<QCoro::Task<void>()>;

    // The desktop shows no Accessibility prompt and the window keeps the focus, so no
    // activation follows a request: the row looks again after this pause.
    static constexpr auto accessibilityRecheckDelay = std::chrono::milliseconds(1000);

    PermissionStepRowModel(Permission permission, PermissionChecker &checker, MicrophoneAccess &microphone,
        Clock &clock, Request onRequest, QObject *parent = nullptr);
    ~PermissionStepRowModel() override;

    Permission permission() const { return m_permission; }
    QString title() const;
    QString successTitle() const;
    QString subtitle() const;
    QString shownTitle() const { return isGranted() ? successTitle() : title(); }
    bool isGranted() const;
    bool isActive() const;
    bool isLoading() const { return m_isLoading; }
    bool accessibilityPromptedForOpenSettings() const { return m_promptedForOpenSettings; }
    bool awaitingAccessibilityResignAfterRequest() const { return m_awaitingReturn; }
    bool needsSystemSettings() const;
    QString actionTitle() const;
    bool showsAction() const;
    // What to do in the desktop's settings when the row needs them and cannot open them.
    QString settingsHint() const;
    State state() const;

    // The action button.
    Q_INVOKABLE void click();
    // The application became active again.
    void applicationActivated();
    // Reads the microphone's authorisation again (a read opens the device, so not per frame).
    void refreshMicrophoneStatus();

signals:
    void changed();

private:
    static QCoro::Task<void> runClick(QPointer<PermissionStepRowModel> self);
    void afterRequest();
    void recheckAccessibility();
    void grantChanged();
    void setLoading(bool loading);

    Permission m_permission;
    PermissionChecker &m_checker;
    MicrophoneAccess &m_microphone;
    Request m_onRequest;
    std::unique_ptr<ClockTimer> m_recheckTimer;
    AudioAuthorizationStatus m_microphoneStatus = AudioAuthorizationStatus::NotDetermined;
    bool m_wasGranted = false;
    bool m_isLoading = false;
    bool m_promptedForOpenSettings = false;
    bool m_awaitingReturn = false;
};

} // namespace lirwen
