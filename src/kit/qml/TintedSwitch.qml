import Lirwen.Kit
import QtQuick
import QtQuick.Templates as T

// A switch tinted with the accent; `small` is the small control size.
T.Switch {
    id: control

    property bool small: false
    readonly property real trackWidth: small ? 30 : 38
    readonly property real trackHeight: small ? 17 : 22

    implicitWidth: trackWidth
    implicitHeight: trackHeight
    padding: 0
    hoverEnabled: true

    indicator: Rectangle {
        objectName: "switchTrack"
        width: control.trackWidth
        height: control.trackHeight
        radius: height / 2
        color: control.checked ? PelkoPalette.appAccent : PelkoPalette.color("#000000", 0.12)

        Behavior on color {
            ColorAnimation {
                duration: 150
            }
        }

        Rectangle {
            x: control.checked ? parent.width - width - 2 : 2
            y: 2
            width: parent.height - 4
            height: width
            radius: width / 2
            color: "#ffffff"
            border.width: 0.5
            border.color: PelkoPalette.appBorder

            Behavior on x {
                NumberAnimation {
                    duration: 150
                    easing.type: Easing.InOutQuad
                }
            }
        }
    }

    HoverCursor {}
    FocusRing {
        anchors.fill: control.indicator
        cornerRadius: control.trackHeight / 2
    }
}
