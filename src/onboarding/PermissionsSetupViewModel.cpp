#include "onboarding/PermissionsSetupViewModel.h"

#include "app/PermissionChecker.h"

namespace lirwen {

namespace {

PermissionStepRowModel::Request requestAndRefresh(PermissionChecker &checker, Permission permission)
{
    return [&checker, permission]() -> QCoro::Task<void> {
        co_await checker.request(permission);
        checker.refresh();
    };
}

} // namespace

PermissionsSetupViewModel::PermissionsSetupViewModel(
    PermissionChecker &checker, MicrophoneAccess &microphone, Clock &clock, QString onboardingStep, QObject *parent)
    : QObject(parent)
    , m_checker(checker)
    , m_step(std::move(onboardingStep))
    , m_microphoneRow(new PermissionStepRowModel(
          Permission::Microphone, checker, microphone, clock, requestAndRefresh(checker, Permission::Microphone), this))
    , m_accessibilityRow(new PermissionStepRowModel(Permission::Accessibility, checker, microphone, clock,
          requestAndRefresh(checker, Permission::Accessibility), this))
    , m_allGranted(checker.microphoneGranted() && checker.accessibilityGranted())
{
    connect(&checker, &PermissionChecker::microphoneGrantedChanged, this, &PermissionsSetupViewModel::grantsChanged);
    connect(&checker, &PermissionChecker::accessibilityGrantedChanged, this, &PermissionsSetupViewModel::grantsChanged);
}

void PermissionsSetupViewModel::setOnboardingStep(const QString &step)
{
    if (m_step == step)
        return;
    m_step = step;
    emit onboardingStepChanged();
}

void PermissionsSetupViewModel::applicationActivated()
{
    m_microphoneRow->applicationActivated();
    m_accessibilityRow->applicationActivated();
}

void PermissionsSetupViewModel::grantsChanged()
{
    const bool all = m_checker.microphoneGranted() && m_checker.accessibilityGranted();
    if (all == m_allGranted)
        return;
    m_allGranted = all;
    emit allGrantedChanged();
    // A grant lost while the privacy page shows sends the flow back to the rows.
    if (!all && m_step == privacyStep)
        setOnboardingStep(permissionsStep);
}

} // namespace lirwen
