#include "onboarding/PermissionStepRowModel.h"

#include "app/PermissionChecker.h"
#include "platform/Clock.h"
#include "platform/Log.h"

#include <exception>

namespace lirwen {

PermissionStepRowModel::PermissionStepRowModel(Permission permission, PermissionChecker &checker,
    MicrophoneAccess &microphone, Clock &clock, Request onRequest, QObject *parent)
    : QObject(parent)
    , m_permission(permission)
    , m_checker(checker)
    , m_microphone(microphone)
    , m_onRequest(std::move(onRequest))
    , m_recheckTimer(clock.makeTimer(this))
{
    m_wasGranted = isGranted();
    refreshMicrophoneStatus();
    connect(&checker, &PermissionChecker::microphoneGrantedChanged, this, &PermissionStepRowModel::grantChanged);
    connect(&checker, &PermissionChecker::accessibilityGrantedChanged, this, &PermissionStepRowModel::grantChanged);
    connect(m_recheckTimer.get(), &ClockTimer::timeout, this, &PermissionStepRowModel::recheckAccessibility);
}

PermissionStepRowModel::~PermissionStepRowModel() = default;

QString PermissionStepRowModel::title() const
{
    return m_permission == Permission::Microphone ? QStringLiteral("Allow Pelko to use your microphone")
                                                  : QStringLiteral("Allow Pelko to paste text in any app");
}

QString PermissionStepRowModel::successTitle() const
{
    return m_permission == Permission::Microphone ? QStringLiteral("Pelko can now use your microphone")
                                                  : QStringLiteral("Pelko can now paste your dictation");
}

QString PermissionStepRowModel::subtitle() const
{
    return m_permission == Permission::Microphone
        ? QStringLiteral("Pelko only uses your microphone when you dictate")
        : QStringLiteral("This lets Pelko paste your dictation in the right textbox");
}

bool PermissionStepRowModel::isGranted() const
{
    return m_permission == Permission::Microphone ? m_checker.microphoneGranted() : m_checker.accessibilityGranted();
}

bool PermissionStepRowModel::isActive() const
{
    if (m_permission == Permission::Microphone)
        return !m_checker.microphoneGranted();
    return m_checker.microphoneGranted() && !m_checker.accessibilityGranted();
}

bool PermissionStepRowModel::needsSystemSettings() const
{
    if (m_permission == Permission::Accessibility)
        return m_promptedForOpenSettings && !isGranted();
    return m_microphoneStatus == AudioAuthorizationStatus::Denied
        || m_microphoneStatus == AudioAuthorizationStatus::Restricted;
}

QString PermissionStepRowModel::actionTitle() const
{
    return needsSystemSettings() ? QStringLiteral("Open Settings") : QStringLiteral("Allow");
}

bool PermissionStepRowModel::showsAction() const
{
    return !needsSystemSettings() || m_checker.canOpenSystemSettings(m_permission);
}

QString PermissionStepRowModel::settingsHint() const
{
    if (showsAction())
        return {};
    return m_permission == Permission::Microphone
        ? QStringLiteral("Check that the microphone is plugged in and not muted, and that the sound server runs.")
        : QStringLiteral("Turn on assistive technologies in your desktop's accessibility settings, then come back.");
}

PermissionStepRowModel::State PermissionStepRowModel::state() const
{
    if (isGranted())
        return State::Granted;
    if (m_permission == Permission::Accessibility && m_awaitingReturn && m_isLoading)
        return State::AwaitingReturn;
    if (m_isLoading)
        return State::Requesting;
    if (!isActive())
        return State::Waiting;
    return needsSystemSettings() ? State::NeedsSettings : State::Ready;
}

void PermissionStepRowModel::refreshMicrophoneStatus()
{
    if (m_permission != Permission::Microphone)
        return;
    const AudioAuthorizationStatus status = m_microphone.authorizationStatus();
    if (status == m_microphoneStatus)
        return;
    m_microphoneStatus = status;
    emit changed();
}

void PermissionStepRowModel::click()
{
    if (m_isLoading)
        return;
    runClick(QPointer(this));
}

QCoro::Task<void> PermissionStepRowModel::runClick(QPointer<PermissionStepRowModel> self)
{
    self->setLoading(true);
    if (self->needsSystemSettings()) {
        self->m_checker.openSystemSettings(self->m_permission);
        self->setLoading(false);
        co_return;
    }
    // The request outlives the row when the step is left meanwhile.
    const Request request = self->m_onRequest;
    try {
        co_await request();
    } catch (const std::exception &error) {
        Log::error("click()", QStringLiteral("Permission request failed: %1").arg(QString::fromUtf8(error.what())),
            LogCategory::onboarding);
    }
    if (self)
        self->afterRequest();
}

void PermissionStepRowModel::afterRequest()
{
    refreshMicrophoneStatus();
    if (m_permission != Permission::Accessibility || m_checker.accessibilityGranted()) {
        setLoading(false);
        return;
    }
    m_awaitingReturn = true;
    m_recheckTimer->start(accessibilityRecheckDelay, false);
    emit changed();
}

void PermissionStepRowModel::recheckAccessibility()
{
    if (!m_awaitingReturn)
        return;
    // The accessibility bus may still have been starting at the first look.
    m_checker.refresh();
    if (m_checker.accessibilityGranted())
        return; // the grant handler has reset the row
    m_awaitingReturn = false;
    m_isLoading = false;
    m_promptedForOpenSettings = true;
    emit changed();
}

void PermissionStepRowModel::applicationActivated()
{
    refreshMicrophoneStatus();
    if (m_permission != Permission::Accessibility || !m_awaitingReturn)
        return;
    m_recheckTimer->stop();
    m_awaitingReturn = false;
    m_isLoading = false;
    m_checker.refresh();
    if (!m_checker.accessibilityGranted())
        m_promptedForOpenSettings = true;
    emit changed();
}

void PermissionStepRowModel::grantChanged()
{
    const bool granted = isGranted();
    if (granted && !m_wasGranted) {
        m_recheckTimer->stop();
        m_promptedForOpenSettings = false;
        m_awaitingReturn = false;
        m_isLoading = false;
    }
    m_wasGranted = granted;
    emit changed();
}

void PermissionStepRowModel::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit changed();
}

} // namespace lirwen
