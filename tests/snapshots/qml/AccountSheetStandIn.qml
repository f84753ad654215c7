import Lirwen.Kit
import QtQuick

// The shell's account sheet as the dashboard gets it: a sheet that says what it is.
Rectangle {
    signal closed()

    objectName: "accountSheetStandIn"
    implicitWidth: 360
    implicitHeight: 200
    color: PelkoPalette.windowBackground

    Text {
        anchors.centerIn: parent
        text: "Sign in to Pelko"
        textFormat: Text.PlainText
        color: PelkoPalette.labelPrimary
        font: Typography.headline
    }
}
