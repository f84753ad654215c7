import Lirwen.Kit
import QtQuick

// One row of the profile card: the label in medium weight, the value at the trailing end.
Item {
    id: row

    property string label
    default property alias value: valueSlot.data

    implicitHeight: Math.max(labelText.implicitHeight, valueSlot.childrenRect.height) + 28

    Text {
        id: labelText

        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textFormat: Text.PlainText
        color: PelkoPalette.labelPrimary
        font.family: Typography.family
        font.pixelSize: Typography.bodySize
        font.weight: Font.Medium
    }
    Item {
        id: valueSlot

        anchors.left: labelText.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: childrenRect.height
    }
}
