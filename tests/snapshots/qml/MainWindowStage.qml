import Lirwen.Kit
import Lirwen.Ui
import QtQuick

// The main window's content as the shell shows it, with a stand-in for the shell's account
// sheet; `script` runs once the view is on screen.
Item {
    id: stage

    required property DashboardViewModel dashboard
    property QtObject script: null

    // Qt 6.4's qmllint takes Qt.callLater for a QJSValue property, not a method.
    Component.onCompleted: if (script) Qt.callLater(() => stage.script.run()) // qmllint disable type

    DashboardView {
        anchors.fill: parent
        dashboard: stage.dashboard
        accountSheet: Component {
            AccountSheetStandIn {}
        }
    }
}
