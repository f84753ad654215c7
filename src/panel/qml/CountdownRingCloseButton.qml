import Lirwen.Kit
import QtQuick
import QtQuick.Shapes

// The cards' close button: a ring emptying with the countdown, a cross inside; a click
// dismisses at once. Redrawn at most 30 times a second while visible.
Item {
    id: ring

    required property var controller
    property string accessibilityLabel: "Dismiss"
    property real progress: 0
    readonly property bool isHovered: hover.hovered

    function updateProgress() {
        progress = controller.progressAt(FrameClock.seconds());
    }

    objectName: "closeRing"
    implicitWidth: 22
    implicitHeight: 22
    Accessible.role: Accessible.Button
    Accessible.name: accessibilityLabel
    Accessible.onPressAction: controller.dismissNow()

    Component.onCompleted: updateProgress()

    Timer {
        interval: 33
        repeat: true
        running: ring.visible
        onTriggered: ring.updateProgress()
    }

    Rectangle {
        objectName: "closeRingFill"
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(1, 1, 1, ring.isHovered ? 0.16 : 0.07)
    }

    Shape {
        anchors.fill: parent

        ShapePath {
            fillColor: "transparent"
            strokeColor: Qt.rgba(1, 1, 1, 0.18)
            strokeWidth: 1.5
            capStyle: ShapePath.FlatCap

            PathAngleArc {
                centerX: 11
                centerY: 11
                radiusX: 11
                radiusY: 11
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            fillColor: "transparent"
            strokeColor: Qt.rgba(1, 1, 1, 0.85)
            strokeWidth: ring.progress > 0 ? 1.8 : 0
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: 11
                centerY: 11
                radiusX: 11
                radiusY: 11
                startAngle: -90
                sweepAngle: 360 * ring.progress
            }
        }
    }

    SymbolIcon {
        anchors.centerIn: parent
        name: "xmark"
        pixelSize: 11
        color: Qt.rgba(1, 1, 1, 0.92)
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        onTapped: ring.controller.dismissNow()
    }
}
