import Lirwen.Kit
import QtQuick
import QtQuick.Shapes

// An indeterminate spinner: a faint full circle and an arc turning once per cycleDuration,
// its angle a function of the frame clock, so every spinner on screen turns in step.
Item {
    id: spinner

    property real size: 13
    property real lineWidth: 2.5
    property color color: "white"
    property real trackOpacity: 0.18
    property real arcOpacity: 0.85
    property string accessibilityLabel: ""
    property real cycleDuration: 1.0
    property real arcLength: 0.3
    property real angle: 0

    function updateAngle() {
        // The remainder keeps its sign, as a truncating remainder does.
        angle = (FrameClock.seconds() / cycleDuration) % 1 * 360;
    }

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.ProgressBar
    Accessible.name: accessibilityLabel
    Accessible.ignored: accessibilityLabel === ""

    Component.onCompleted: updateAngle()

    FrameAnimation {
        running: spinner.visible
        onTriggered: spinner.updateAngle()
    }

    Shape {
        objectName: "spinnerTrack"
        anchors.centerIn: parent
        width: spinner.size
        height: spinner.size

        ShapePath {
            fillColor: "transparent"
            strokeColor: Qt.rgba(spinner.color.r, spinner.color.g, spinner.color.b, spinner.trackOpacity)
            strokeWidth: spinner.lineWidth
            capStyle: ShapePath.FlatCap

            PathAngleArc {
                centerX: spinner.size / 2
                centerY: spinner.size / 2
                radiusX: spinner.size / 2
                radiusY: spinner.size / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    Shape {
        objectName: "spinnerArc"
        anchors.centerIn: parent
        width: spinner.size
        height: spinner.size
        rotation: spinner.angle

        ShapePath {
            fillColor: "transparent"
            strokeColor: Qt.rgba(spinner.color.r, spinner.color.g, spinner.color.b, spinner.arcOpacity)
            strokeWidth: spinner.lineWidth
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: spinner.size / 2
                centerY: spinner.size / 2
                radiusX: spinner.size / 2
                radiusY: spinner.size / 2
                startAngle: 0
                sweepAngle: 360 * spinner.arcLength
            }
        }
    }
}
