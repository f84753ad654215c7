import Lirwen.Kit
import QtQuick
import QtQuick.Templates as T

// A name field of the profile card: 240 wide, on the text background with a faint outline.
T.TextField {
    id: field

    width: 240
    implicitHeight: contentHeight + topPadding + bottomPadding
    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7
    color: PelkoPalette.labelPrimary
    placeholderTextColor: PelkoPalette.labelTertiary
    selectionColor: PelkoPalette.appAccentSoft
    selectedTextColor: PelkoPalette.labelPrimary
    font: Typography.body
    selectByMouse: true
    activeFocusOnTab: true
    Accessible.name: placeholderText

    Text {
        x: field.leftPadding
        y: field.topPadding
        visible: field.text.length === 0 && !field.activeFocus
        text: field.placeholderText
        textFormat: Text.PlainText
        color: field.placeholderTextColor
        font: field.font
    }
    background: Rectangle {
        radius: 8
        color: PelkoPalette.textBackground
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? PelkoPalette.color("#007AFF", 0.6)
                                        : Qt.rgba(PelkoPalette.labelPrimary.r, PelkoPalette.labelPrimary.g, PelkoPalette.labelPrimary.b, 0.12)
    }
}
