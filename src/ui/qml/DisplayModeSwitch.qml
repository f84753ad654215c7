pragma ComponentBehavior: Bound
import Lirwen.Kit
import QtQuick

// The two-segment switch between the formatted and the original text, 200 × 26. Tab reaches
// each segment; Space or Return selects it.
Item {
    id: control

    property string mode: "Formatted"
    signal selected(string mode)

    implicitWidth: 200
    implicitHeight: 26
    HoverTooltip.text: "Switch between formatted and original dictation"

    Rectangle {
        objectName: "switchTrack"
        anchors.fill: parent
        radius: height / 2
        color: PelkoPalette.appMutedFill
        border.width: 1
        border.color: PelkoPalette.appBorder
    }
    Rectangle {
        id: thumb

        readonly property var spring: Motion.spring(0.28, 0.86)

        objectName: "switchThumb"
        x: 2 + (control.mode === "Original" ? control.width * 0.5 - 4 : 0)
        y: 2
        width: control.width * 0.5
        height: control.height - 4
        radius: height / 2
        color: "#ffffff"
        border.width: 1
        border.color: PelkoPalette.appBorder

        Behavior on x {
            NumberAnimation {
                duration: thumb.spring.duration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: thumb.spring.bezierCurve
            }
        }

        Shadow {
            z: -1
            anchors.fill: parent
            anchors.margins: -margin
            color: Qt.rgba(0, 0, 0, 0.1)
            radius: 2
            cornerRadius: thumb.radius
            offsetY: 1
        }
    }
    Row {
        anchors.fill: parent

        Repeater {
            model: ["Formatted", "Original"]

            Item {
                id: segment

                required property string modelData
                readonly property bool visualFocus: activeFocus

                objectName: "segment" + modelData
                width: control.width / 2
                height: control.height
                activeFocusOnTab: true
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: control.mode === modelData
                Accessible.onPressAction: control.selected(modelData)
                Keys.onSpacePressed: control.selected(modelData)
                Keys.onReturnPressed: control.selected(modelData)
                Keys.onEnterPressed: control.selected(modelData)

                Text {
                    anchors.centerIn: parent
                    text: segment.modelData
                    textFormat: Text.PlainText
                    font.family: Typography.family
                    font.pixelSize: Typography.captionSize
                    font.weight: Font.DemiBold
                    color: control.mode === segment.modelData ? PelkoPalette.labelPrimary : PelkoPalette.labelSecondary
                }
                TapHandler {
                    onTapped: control.selected(segment.modelData)
                }
                HoverCursor {}
                FocusRing {
                    cornerRadius: segment.height / 2
                }
            }
        }
    }
}
