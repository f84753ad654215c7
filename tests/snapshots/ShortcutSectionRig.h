#pragma once

#include "onboarding/ShortcutSetupViewModel.h"
#include "settings/ShortcutsSettingsSectionModel.h"
#include "snapshots/ShortcutViewRig.h"

namespace lirwen::test {

// The shortcuts section and the onboarding shortcut step over one ShortcutViewRig.
class ShortcutSectionRig : public ShortcutViewRig {
public:
    explicit ShortcutSectionRig(QObject *parent = nullptr, FixedFeatureFlags granted = {})
        : ShortcutViewRig(parent, std::move(granted))
        , section(new ShortcutsSettingsSectionModel(views, flags, defaults, this))
        , step(new ShortcutSetupViewModel(monitor, views, this))
    {
    }

    ShortcutsSettingsSectionModel *section;
    ShortcutSetupViewModel *step;
};

} // namespace lirwen::test
