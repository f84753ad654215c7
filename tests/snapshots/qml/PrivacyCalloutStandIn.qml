import Lirwen.Kit
import QtQuick

// The dashboard's privacy notice as the history list gets it from above.
Rectangle {
    id: callout

    signal dismissed()

    implicitHeight: 56
    radius: 12
    color: PelkoPalette.appAccentWash

    SymbolIcon {
        id: shield

        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "lock.shield"
        pixelSize: 20
        color: PelkoPalette.appAccent
    }
    Column {
        anchors.left: shield.right
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            text: "Your dictation history is stored locally"
            textFormat: Text.PlainText
            font: Typography.headline
            color: PelkoPalette.labelPrimary
        }
        Text {
            text: "Dictations aren't stored on any server - only you can access them."
            textFormat: Text.PlainText
            font: Typography.subheadline
            color: PelkoPalette.labelSecondary
        }
    }
    SymbolIcon {
        objectName: "dismissPrivacyNotice"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: "xmark"
        pixelSize: 14
        color: PelkoPalette.labelSecondary
        Accessible.name: "Dismiss privacy notice"

        TapHandler {
            onTapped: callout.dismissed()
        }
    }
}
