import Lirwen.Kit
import QtQuick

// "Last used" on the option the user signed in with last time.
Rectangle {
    objectName: "lastUsedBadge"
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 8
    radius: 6
    color: "#e0ebff"
    border.width: 1
    border.color: "#007AFF"

    Text {
        id: label

        anchors.centerIn: parent
        text: "Last used"
        textFormat: Text.PlainText
        font.family: Typography.family
        font.pixelSize: Typography.caption2Size
        font.weight: Font.Medium
        color: PelkoPalette.labelPrimary
    }
}
