import Lirwen.Kit
import QtQuick

// A text button of the sign-in forms: callout text in the secondary colour.
PressableButton {
    id: control

    property color textColor: PelkoPalette.labelSecondary
    property font textFont: Typography.callout

    focusRadius: 4
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    contentItem: Text {
        id: label

        text: control.text
        textFormat: Text.PlainText
        font: control.textFont
        color: control.textColor
        opacity: control.enabled ? 1 : 0.5
    }
}
