import Lirwen.Kit
import QtQuick
import QtQuick.Templates as T

// The steps' plain secondary buttons ("Change microphone", "No, change shortcut").
T.Button {
    id: control

    implicitWidth: label.implicitWidth + 32
    implicitHeight: label.implicitHeight + 20
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: 8
        color: "transparent"
        border.width: control.visualFocus ? 2 : 0
        border.color: Palette.appAccent
    }
    contentItem: Text {
        id: label

        text: control.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Palette.labelSecondary
        font.family: Typography.family
        font.pixelSize: 14
        font.weight: Font.Medium
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
