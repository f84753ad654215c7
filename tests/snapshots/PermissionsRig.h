#pragma once

#include "app/PermissionChecker.h"
#include "onboarding/PermissionsSetupViewModel.h"
#include "platform/Env.h"
#include "support/FakeAccessibilityTrust.h"
#include "support/FakeMicrophoneAccess.h"
#include "support/FakeSettingsOpener.h"
#include "support/ManualClock.h"

#include <QObject>
#include <memory>

namespace lirwen::test {

// The permissions step on fakes: the grants are set before make() reads them.
class PermissionsRig : public QObject {
public:
    explicit PermissionsRig(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    ~PermissionsRig() override
    {
        model.reset();
        checker.reset();
    }

    PermissionsSetupViewModel &make(const QString &step = PermissionsSetupViewModel::permissionsStep)
    {
        checker = std::make_unique<PermissionChecker>(microphone, accessibility, settings, env);
        model = std::make_unique<PermissionsSetupViewModel>(*checker, microphone, clock, step);
        return *model;
    }

    FakeMicrophoneAccess microphone;
    FakeAccessibilityTrust accessibility;
    FakeSettingsOpener settings;
    MapEnv env;
    ManualClock clock;
    std::unique_ptr<PermissionChecker> checker;
    std::unique_ptr<PermissionsSetupViewModel> model;
};

} // namespace lirwen::test
