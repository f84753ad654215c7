import Lirwen.Kit
import QtQuick
import QtQuick.Shapes

// One count of the todo status hint on its ring: a dashed ring, a plain ring or a solid disc,
// chosen by the icon key (no symbol image is drawn).
Item {
    id: badge

    required property string icon
    required property int count
    required property color color

    readonly property bool solid: icon === "checkmark.circle.fill"
    readonly property bool dashed: icon === "arrow.right.circle.fill"
    readonly property bool plain: icon === "circle"
    readonly property real lineWidth: dashed ? 1.6 : 1.5

    implicitWidth: 24
    implicitHeight: 24

    Shape {
        objectName: badge.objectName + "Ring"
        anchors.fill: parent
        visible: badge.solid || badge.dashed || badge.plain
        antialiasing: true

        ShapePath {
            fillColor: badge.solid ? badge.color : "transparent"
            strokeColor: badge.solid ? "transparent" : badge.color
            strokeWidth: badge.solid ? 0 : badge.lineWidth
            strokeStyle: badge.dashed ? ShapePath.DashLine : ShapePath.SolidLine
            // Qt counts dashes in line widths: 4 and 3 points at 1.6.
            dashPattern: [4 / 1.6, 3 / 1.6]
            dashOffset: 0
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10
            startX: 24
            startY: 12

            PathAngleArc {
                centerX: 12
                centerY: 12
                radiusX: 12
                radiusY: 12
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    Text {
        objectName: badge.objectName + "Count"
        anchors.centerIn: parent
        text: String(badge.count)
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        color: badge.solid ? "black" : badge.color
        font.family: Typography.family
        font.pixelSize: 10
        font.weight: Font.Medium
    }
}
