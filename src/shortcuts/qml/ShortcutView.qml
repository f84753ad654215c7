import Lirwen.Kit
import QtQuick

// Stand-in until the shortcut recorder's view lands: the shortcut's labels as plain key caps,
// display only.
Row {
    id: view

    property var labels: []
    // "regular" or "inline" (fits a line of running text).
    property string size: "regular"

    spacing: 3

    Repeater {
        model: view.labels

        Rectangle {
            required property string modelData

            anchors.verticalCenter: parent.verticalCenter
            width: cap.implicitWidth + (view.size === "inline" ? 8 : 12)
            height: view.size === "inline" ? 16 : 22
            radius: view.size === "inline" ? 4 : 5
            color: Palette.controlBackground
            border.width: 1
            border.color: Palette.appBorder

            Text {
                id: cap

                anchors.centerIn: parent
                text: parent.modelData
                textFormat: Text.PlainText
                font.family: Typography.family
                font.pixelSize: view.size === "inline" ? Typography.captionSize : Typography.calloutSize
                font.weight: Font.Medium
                color: Palette.labelPrimary
            }
        }
    }
}
