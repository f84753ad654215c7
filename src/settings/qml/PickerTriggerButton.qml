import Lirwen.Kit
import QtQuick
import QtQuick.Templates as T

// The button that opens a settings picker: its title and an up-down chevron on the control
// background. Space or Return opens it too.
T.Button {
    id: control

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 12
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Keys.onReturnPressed: clicked()

    background: Rectangle {
        radius: 6
        color: PelkoPalette.textBackground
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? PelkoPalette.appAccent : PelkoPalette.color("#000000", 0.08)
    }
    contentItem: Item {
        Row {
            id: label

            anchors.centerIn: parent
            spacing: 6

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                textFormat: Text.PlainText
                font: Typography.body
                color: PelkoPalette.labelPrimary
            }
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.up.chevron.down"
                pixelSize: Typography.captionSize
                color: PelkoPalette.labelSecondary
            }
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    FocusRing {
        cornerRadius: 6
    }
}
