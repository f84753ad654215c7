import Lirwen.Kit
import QtQuick

// The ring around a control that holds the keyboard focus from Tab.
Rectangle {
    property real cornerRadius: 10

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: PelkoPalette.appAccent
}
