import Lirwen.Kit
import QtQuick
import QtQuick.Templates as T

// The outlined button that opens the desktop's settings.
T.Button {
    id: control

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.5
    Accessible.name: text

    background: Rectangle {
        radius: 6
        color: "transparent"
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? PelkoPalette.appAccent
            : Qt.rgba(PelkoPalette.labelSecondary.r, PelkoPalette.labelSecondary.g, PelkoPalette.labelSecondary.b, 0.35)
    }
    contentItem: Item {
        Text {
            id: label

            anchors.centerIn: parent
            text: control.text
            textFormat: Text.PlainText
            font: Typography.body
            color: PelkoPalette.labelSecondary
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    FocusRing {
        cornerRadius: 6
    }
}
