import Lirwen.Kit
import QtQuick
import Lirwen.Shortcuts

// The recorder field as a settings page shows it.
Rectangle {
    id: stage

    required property ShortcutRecorderViewModel viewModel

    color: PelkoPalette.windowBackground

    ShortcutRecorderView {
        objectName: "recorderView"
        x: 20
        y: 20
        viewModel: stage.viewModel
    }
    TooltipHost {}
}
