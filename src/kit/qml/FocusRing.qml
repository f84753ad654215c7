import Lirwen.Kit
import QtQuick

// The visible ring of a control reached by Tab: put inside the control, it follows its
// keyboard focus.
Rectangle {
    property Item control: parent
    property real cornerRadius: 8

    anchors.fill: parent
    anchors.margins: -2
    radius: cornerRadius + 2
    color: "transparent"
    border.width: 2
    border.color: Palette.color("#007AFF", 0.6)
    visible: control && control.visualFocus === true
}
