import Lirwen.Kit
import Lirwen.Ui
import QtQuick

// The home page in the main window's right pane.
Rectangle {
    id: stage

    required property HomePageModel model

    color: PelkoPalette.windowBackground

    HomePage {
        anchors.fill: parent
        model: stage.model
        pillButton: Component {
            DashboardPillStandIn {}
        }
    }
    TooltipHost {}
}
