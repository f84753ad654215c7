import Lirwen.Kit
import Lirwen.Settings
import QtQuick

// One row of the settings section list; only Quick Fix carries the "Beta" badge.
SidebarRowButton {
    id: row

    required property string modelData
    required property SettingsPageViewModel viewModel

    objectName: "settingsRow-" + modelData
    iconSystemName: viewModel.systemImage(modelData)
    title: modelData
    isSelected: viewModel.selectedSection === modelData
    accessory: modelData === "Quick Fix" ? betaBadge : null
    Accessible.name: modelData
    onClicked: viewModel.select(modelData)
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    Component {
        id: betaBadge

        QuickFixBetaBadge {
            objectName: "betaBadge"
        }
    }
    FocusRing {}
}
