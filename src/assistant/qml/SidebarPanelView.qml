import Lirwen.Assistant
import Lirwen.Kit
import QtQuick
import QtQuick.Shapes

// The todo status hint: three counts (in progress, not started, completed) on a dark strip,
// upright against a side edge and flat against the top or bottom. The docked side's corners
// follow the manager's radius, with a spring.
Item {
    id: view

    required property SidebarPanelViewModel viewModel
    required property HintDisplayState displayState

    readonly property bool isVertical: displayState.vertical
    readonly property color badgeColor: Qt.rgba(1, 1, 1, 0.8)
    readonly property var spring: Motion.spring(0.3, 0.7)
    property real edgeRadius: displayState.edgeCornerRadius

    // Three 24-point badges 10 apart, inset 10: known at once, so the manager can size the
    // window in the same turn as the edge changes (the grid lays out only at the next frame).
    readonly property real alongSize: 3 * 24 + 2 * 10
    readonly property real acrossSize: 24

    implicitWidth: (isVertical ? acrossSize : alongSize) + 20
    implicitHeight: (isVertical ? alongSize : acrossSize) + 20

    Behavior on edgeRadius {
        NumberAnimation {
            duration: view.spring.duration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: view.spring.bezierCurve
        }
    }

    VisualEffectBlur {
        id: blur

        visible: false
        material: 13
        blendingMode: 0
        effectState: 1
        appearanceName: "darkAqua"
    }

    Shadow {
        anchors.fill: strip
        anchors.margins: -margin
        color: Qt.rgba(0, 0, 0, 0.25)
        radius: 12
        cornerRadius: 12
        offsetY: 4
    }

    Shape {
        id: strip

        objectName: "strip"
        anchors.fill: parent
        antialiasing: true

        HintShapePath {
            objectName: "background"
            shapeWidth: strip.width
            shapeHeight: strip.height
            topLeft: view.displayState.topLeftDocked ? view.edgeRadius : 12
            topRight: view.displayState.topRightDocked ? view.edgeRadius : 12
            bottomRight: view.displayState.bottomRightDocked ? view.edgeRadius : 12
            bottomLeft: view.displayState.bottomLeftDocked ? view.edgeRadius : 12
            strokeColor: "transparent"
            fillColor: view.displayState.translucent ? blur.color : Qt.rgba(blur.color.r, blur.color.g, blur.color.b, 1)
        }

        HintShapePath {
            objectName: "border"
            shapeWidth: strip.width
            shapeHeight: strip.height
            inset: 0.5
            topLeft: view.displayState.topLeftDocked ? view.edgeRadius : 12
            topRight: view.displayState.topRightDocked ? view.edgeRadius : 12
            bottomRight: view.displayState.bottomRightDocked ? view.edgeRadius : 12
            bottomLeft: view.displayState.bottomLeftDocked ? view.edgeRadius : 12
            strokeColor: Qt.rgba(1, 1, 1, 0.14)
            strokeWidth: 1
            fillColor: "transparent"
        }
    }

    Grid {
        id: badges

        objectName: "badges"
        anchors.centerIn: parent
        columns: view.isVertical ? 1 : 3
        spacing: 10
        horizontalItemAlignment: Grid.AlignHCenter
        verticalItemAlignment: Grid.AlignVCenter

        CircleStatusBadge {
            objectName: "inProgressBadge"
            icon: "arrow.right.circle.fill"
            count: view.viewModel.inProgressCount
            color: view.badgeColor
        }
        CircleStatusBadge {
            objectName: "notStartedBadge"
            icon: "circle"
            count: view.viewModel.notStartedCount
            color: view.badgeColor
        }
        CircleStatusBadge {
            objectName: "completedBadge"
            icon: "checkmark.circle.fill"
            count: view.viewModel.completedCount
            color: view.badgeColor
        }
    }
}
