import Lirwen.Kit
import Lirwen.Ui
import QtQuick

// The main window's content as the shell shows it, with a stand-in for the shell's account
// sheet; `script` runs once the view is on screen.
Item {
    id: stage

    required property DashboardViewModel dashboard
    property QtObject script: null

    Component.onCompleted: if (script) Qt.callLater(() => stage.script.run())

    DashboardView {
        anchors.fill: parent
        dashboard: stage.dashboard
        accountSheet: Component {
            AccountSheetStandIn {}
        }
    }
}
