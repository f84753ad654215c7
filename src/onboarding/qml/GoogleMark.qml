pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes

// Our own drawing for the Google option: a ring in four colours with a bar, in an 18 × 18
// frame. Not the company's artwork.
Item {
    id: mark

    implicitWidth: 18
    implicitHeight: 18

    Repeater {
        model: [
            { "from": -45, "sweep": 90, "color": "#4285F4" },
            { "from": 45, "sweep": 90, "color": "#34A853" },
            { "from": 135, "sweep": 90, "color": "#FBBC05" },
            { "from": 225, "sweep": 80, "color": "#EA4335" }
        ]

        Shape {
            id: arc

            required property var modelData

            anchors.fill: parent

            ShapePath {
                fillColor: "transparent"
                strokeColor: arc.modelData.color
                strokeWidth: mark.width * 0.2
                capStyle: ShapePath.FlatCap

                PathAngleArc {
                    centerX: mark.width / 2
                    centerY: mark.height / 2
                    radiusX: mark.width * 0.38
                    radiusY: mark.height * 0.38
                    startAngle: arc.modelData.from
                    sweepAngle: arc.modelData.sweep
                }
            }
        }
    }
    Rectangle {
        x: mark.width / 2
        y: mark.height / 2 - height / 2
        width: mark.width * 0.48
        height: mark.height * 0.2
        color: "#4285F4"
    }
}
