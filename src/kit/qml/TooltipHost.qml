import Lirwen.Kit
import QtQuick

// Put once at the root of a window's content: draws the bubble of the tooltip published last,
// its bottom 6 points above the hovered item, never clipped by the views between and never
// taking a click. Until a bubble has been measured it is taken to be 32 points high.
TooltipHostState {
    id: host

    readonly property real halfHeight: measuredHeight > 0 ? measuredHeight * 0.5 : 16

    function measure() {
        if (bubble.visible)
            measuredHeight = bubble.height;
    }

    anchors.fill: parent
    enabled: false
    z: 1000

    TooltipBubble {
        id: bubble

        objectName: "tooltipBubble"
        visible: host.active
        text: host.text
        x: host.anchorRect.x + host.anchorRect.width / 2 - width / 2
        y: host.anchorRect.y - 6 - host.halfHeight - height / 2

        // The height is measured once the bubble has been laid out, as in one frame's delay.
        // Qt 6.4's qmllint takes Qt.callLater for a QJSValue property, not a method.
        onHeightChanged: Qt.callLater(host.measure) // qmllint disable type
        // Qt 6.4's qmllint takes Qt.callLater for a QJSValue property, not a method.
        onVisibleChanged: Qt.callLater(host.measure) // qmllint disable type
    }
}
