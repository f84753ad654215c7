import Lirwen.Kit
import QtQuick

// Holds the place of a step screen that is not built yet: its name and "Continue".
Column {
    id: standIn

    required property string stepName

    signal next

    spacing: 24

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: standIn.stepName
        textFormat: Text.PlainText
        font.family: Typography.family
        font.pixelSize: 24
        font.weight: Font.Bold
        color: Palette.labelPrimary
    }
    PrimaryBarButton {
        objectName: "standInContinue"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 240
        text: "Continue"
        focus: true
        onClicked: standIn.next()
    }
}
