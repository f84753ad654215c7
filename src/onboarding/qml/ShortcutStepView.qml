import Lirwen.Settings
import Lirwen.Onboarding
import QtQuick

// The shortcut step with its change modal, which brings in the shortcut settings' views.
ShortcutSetupView {
    id: step

    required property ShortcutsSettingsSectionModel sectionModel

    ShortcutChangeModal {
        objectName: "shortcutChangeModal"
        viewModel: step.viewModel
        sectionModel: step.sectionModel
    }
}
