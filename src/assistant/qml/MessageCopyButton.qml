import Lirwen.Kit
import QtQuick

// Copies a message's text; invisible and unclickable until its row is hovered, fading in and
// out with the row's hover (ease-out, 0.14 s).
HUDIconButton {
    property bool isVisible: false

    systemName: "doc.on.doc"
    accessibilityLabel: "Copy message"
    roundedSquare: true
    opacity: isVisible ? 1 : 0
    enabled: isVisible

    Behavior on opacity {
        NumberAnimation {
            duration: 140
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }
}
