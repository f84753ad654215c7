import Lirwen.Kit
import QtQuick
import QtQuick.Templates as T

// A button of the hero card: white and bordered when primary or hovered, muted otherwise.
T.Button {
    id: control

    property bool primary: false
    property string accessibilityLabel: text
    readonly property bool raised: primary || hovered

    implicitWidth: label.implicitWidth + 36
    implicitHeight: label.implicitHeight + 20
    padding: 0
    hoverEnabled: true
    Accessible.name: accessibilityLabel

    contentItem: Item {
        Text {
            id: label

            anchors.centerIn: parent
            text: control.text
            textFormat: Text.PlainText
            color: control.primary || control.hovered ? PelkoPalette.labelPrimary : PelkoPalette.labelSecondary
            font.family: Typography.family
            font.pixelSize: 14
            font.weight: Font.Medium

            Behavior on color {
                ColorAnimation {
                    duration: 120
                    easing.type: Easing.InOutQuad
                }
            }
        }
    }
    background: Rectangle {
        objectName: "heroButtonFill"
        radius: 10
        color: control.raised ? "#ffffff" : PelkoPalette.color("#f0f0f5", 0.65)
        border.width: 1
        border.color: control.raised ? PelkoPalette.appBorder : PelkoPalette.color("#000000", 0.05)

        Behavior on color {
            ColorAnimation {
                duration: 120
                easing.type: Easing.InOutQuad
            }
        }
    }

    HoverCursor {}
    FocusRing {
        cornerRadius: 10
    }
}
