import Lirwen.Kit
import QtQuick

// The steps' dark "Continue" and "Yes" buttons: semibold 14 in the window colour on the
// primary label colour, half transparent while disabled.
PressableButton {
    id: control

    property color fillColor: PelkoPalette.labelPrimary
    property color labelColor: PelkoPalette.windowBackground

    implicitWidth: label.implicitWidth + 44
    implicitHeight: label.implicitHeight + 20
    focusRadius: 8
    opacity: enabled ? 1 : 0.5
    hoverCursor: enabled ? Qt.PointingHandCursor : Qt.ForbiddenCursor

    background: Rectangle {
        radius: 8
        color: control.fillColor
    }
    contentItem: Text {
        id: label

        text: control.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: control.labelColor
        font.family: Typography.family
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }
}
