#include "snapshots/PermissionsRig.h"
#include "support/snapshot/SnapshotCatalog.h"

#include <QCoreApplication>

namespace lirwen::test {

namespace {

using Status = AudioAuthorizationStatus;

const QString onboardingModule = QStringLiteral("Lirwen.Onboarding");
// The onboarding window's content below its header.
constexpr QSize stepSize(1000, 720);

SnapshotCase permissionsCase(const char *name, Status microphone, bool trusted,
    const QString &step = PermissionsSetupViewModel::permissionsStep, std::function<void(PermissionsRig &)> then = {})
{
    return { QString::fromLatin1(name), [=](SnapshotCaseContext &context) {
                auto *rig = new PermissionsRig(context.owner);
                rig->microphone.status = microphone;
                rig->accessibility.setTrusted(trusted);
                PermissionsSetupViewModel &model = rig->make(step);
                if (then)
                    then(*rig);
                return QVariantMap { { QStringLiteral("viewModel"), QVariant::fromValue(&model) } };
            } };
}

void clickAccessibility(PermissionsRig &rig)
{
    rig.model->accessibilityRow()->click();
    QCoreApplication::processEvents();
}

} // namespace

void registerOnboardingCases(SnapshotCatalog &catalog)
{
    catalog.add({ QStringLiteral("onboarding.permissions"), onboardingModule, QStringLiteral("PermissionsSetupView"),
        stepSize, { Appearance::Light },
        { permissionsCase("neither", Status::NotDetermined, false),
            permissionsCase("microphoneDenied", Status::Denied, false),
            permissionsCase("microphoneGranted", Status::Authorized, false),
            permissionsCase("awaitingReturn", Status::Authorized, false, PermissionsSetupViewModel::permissionsStep,
                clickAccessibility),
            permissionsCase("needsSettings", Status::Authorized, false, PermissionsSetupViewModel::permissionsStep,
                [](PermissionsRig &rig) {
                    clickAccessibility(rig);
                    rig.clock.advance(PermissionStepRowModel::accessibilityRecheckDelay);
                }),
            permissionsCase("accessibilityOnly", Status::NotDetermined, true),
            permissionsCase("bothGranted", Status::Authorized, true),
            permissionsCase("privacy", Status::Authorized, true, PermissionsSetupViewModel::privacyStep) } });
}

} // namespace lirwen::test
