import Lirwen.Kit
import QtQuick
import QtQuick.Templates as T

// The steps' dark "Continue" and "Yes" buttons: semibold 14 in the window colour on the
// primary label colour, half transparent while disabled.
T.Button {
    id: control

    implicitWidth: label.implicitWidth + 44
    implicitHeight: label.implicitHeight + 20
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.5
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: 8
        color: Palette.labelPrimary
        border.width: control.visualFocus ? 2 : 0
        border.color: Palette.appAccent
    }
    contentItem: Text {
        id: label

        text: control.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Palette.windowBackground
        font.family: Typography.family
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }

    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ForbiddenCursor
    }
}
