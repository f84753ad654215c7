import Lirwen.Kit
import Lirwen.Dictionary
import QtQuick

// The dictionary page in the main window's right pane (white), with the pill controls the
// window hands in.
Rectangle {
    id: stage

    required property DictionaryPageViewModel viewModel
    required property DialogFileChooser fileChooser

    color: PelkoPalette.appSurface

    DictionaryPage {
        anchors.fill: parent
        viewModel: stage.viewModel
        fileChooser: stage.fileChooser
        pillButton: Component {
            DashboardPillStandIn {}
        }
        pillChrome: Component {
            Rectangle {
                radius: 10
                color: "#ffffff"
                border.width: 1
                border.color: PelkoPalette.appBorder
            }
        }
    }
    TooltipHost {}
}
