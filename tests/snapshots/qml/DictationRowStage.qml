import Lirwen.Kit
import Lirwen.Ui
import QtQuick

// One history card on the main window's white pane.
Rectangle {
    id: stage

    required property DictationRowState row
    property bool hovered: false

    color: PelkoPalette.appSurface

    DictationRowView {
        objectName: "row"
        x: 16
        y: 16
        width: stage.width - 32
        row: stage.row
        previewHovered: stage.hovered
    }
    TooltipHost {}
}
