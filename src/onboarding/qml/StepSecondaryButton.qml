import Lirwen.Kit
import QtQuick

// The steps' plain secondary buttons ("Change microphone", "No, change shortcut").
PressableButton {
    id: control

    implicitWidth: label.implicitWidth + 32
    implicitHeight: label.implicitHeight + 20
    focusRadius: 8

    contentItem: Text {
        id: label

        text: control.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: PelkoPalette.labelSecondary
        font.family: Typography.family
        font.pixelSize: 14
        font.weight: Font.Medium
    }
}
