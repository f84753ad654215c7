import Lirwen.Kit
import QtQuick
import QtQuick.Templates as T

// The sheets' rounded-border text field; Tab moves on to the next field.
T.TextField {
    id: field

    implicitWidth: 200
    implicitHeight: 28
    leftPadding: 8
    rightPadding: 8
    verticalAlignment: TextInput.AlignVCenter
    font: Typography.body
    color: PelkoPalette.labelPrimary
    selectionColor: PelkoPalette.appAccentSoft
    selectedTextColor: PelkoPalette.labelPrimary
    placeholderTextColor: PelkoPalette.labelTertiary
    activeFocusOnTab: true
    selectByMouse: true

    background: Rectangle {
        radius: 6
        color: "#ffffff"
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? PelkoPalette.color("#007AFF", 0.6) : PelkoPalette.color("#000000", 0.16)
    }

    Text {
        x: field.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        visible: field.text.length === 0 && !field.preeditText
        text: field.placeholderText
        textFormat: Text.PlainText
        color: field.placeholderTextColor
        font: field.font
    }
}
