import Lirwen.Kit
import QtQuick
import Lirwen.Onboarding
import Lirwen.Settings

// The shortcut step as the flow hosts it, with its change modal.
Rectangle {
    id: stage

    required property ShortcutSetupViewModel viewModel
    required property ShortcutsSettingsSectionModel sectionModel

    color: PelkoPalette.appPageBackground

    ShortcutSetupView {
        objectName: "shortcutStep"
        anchors.fill: parent
        anchors.margins: 24
        viewModel: stage.viewModel
    }
    ShortcutChangeModal {
        objectName: "shortcutChangeModal"
        viewModel: stage.viewModel
        sectionModel: stage.sectionModel
    }
}
