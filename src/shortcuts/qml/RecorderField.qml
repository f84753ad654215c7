import Lirwen.Kit
import QtQuick

// The rounded field of the recorder: its content in a row, at least 200 wide, the whole
// rectangle clickable.
Rectangle {
    id: field

    default property alias content: row.data
    property real horizontalPadding: 10
    property real verticalPadding: 6
    property real cornerRadius: 6
    property color borderColor
    property bool pointingHand: false

    signal clicked

    implicitWidth: Math.max(200, row.implicitWidth + 2 * horizontalPadding)
    implicitHeight: row.implicitHeight + 2 * verticalPadding
    radius: cornerRadius
    color: PelkoPalette.controlBackground
    border.width: 1
    border.color: borderColor

    Behavior on border.color {
        ColorAnimation {
            duration: 200
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeInOut
        }
    }

    Row {
        id: row

        x: field.horizontalPadding
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }
    TapHandler {
        onTapped: field.clicked()
    }
    HoverCursor {
        enabled: field.pointingHand
    }
}
