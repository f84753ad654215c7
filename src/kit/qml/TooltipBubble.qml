import Lirwen.Kit
import QtQuick

// A tooltip's white bubble: centred text up to 280 points wide, then wrapped.
Item {
    id: bubble

    property string text

    implicitWidth: label.width + 20
    implicitHeight: label.height + 12

    Shadow {
        anchors.fill: parent
        anchors.margins: -margin
        color: Qt.rgba(0, 0, 0, PelkoPalette.appShadow.a * 0.22)
        radius: 5
        cornerRadius: 10
        offsetY: 2
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: PelkoPalette.appSurface
        border.width: 1
        border.color: PelkoPalette.appBorder
    }

    Text {
        id: label

        objectName: "tooltipText"
        x: 10
        y: 6
        width: Math.min(implicitWidth, 280)
        text: bubble.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: PelkoPalette.labelPrimary
        font.family: Typography.family
        font.pixelSize: 11
        font.weight: Font.Medium
    }
}
