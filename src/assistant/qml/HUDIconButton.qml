import Lirwen.Kit
import QtQuick

// The panel's small icon button: a symbol on a faint circle or rounded square that brightens
// under the pointer.
Item {
    id: button

    property string systemName
    property string accessibilityLabel
    property bool roundedSquare: false
    readonly property bool hovered: hover.hovered

    signal clicked()

    implicitWidth: 24
    implicitHeight: 24
    Accessible.role: Accessible.Button
    Accessible.name: accessibilityLabel
    Accessible.onPressAction: button.clicked()

    Rectangle {
        objectName: button.objectName + "Background"
        anchors.fill: parent
        radius: button.roundedSquare ? 6 : width / 2
        color: Qt.rgba(1, 1, 1, button.hovered ? 0.12 : 0.02)

        Behavior on color {
            ColorAnimation {
                duration: 120
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeOut
            }
        }
    }
    SymbolIcon {
        anchors.centerIn: parent
        name: button.systemName
        pixelSize: 12
        color: Qt.rgba(1, 1, 1, button.hovered ? 0.86 : 0.48)

        Behavior on color {
            ColorAnimation {
                duration: 120
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeOut
            }
        }
    }
    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: button.clicked()
    }
}
