import Lirwen.Kit
import QtQuick
import QtQuick.Templates as T

// A plain button that draws its own look: Tab reaches it, Space and Return press it, the
// pointing hand shows over it, and a ring marks it while it holds the focus from the keyboard.
T.Button {
    id: control

    property real focusRadius: 10
    property int hoverCursor: Qt.PointingHandCursor

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
        implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
        implicitContentHeight + topPadding + bottomPadding)
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    HoverHandler {
        cursorShape: control.hoverCursor
    }
    FocusRing {
        visible: control.visualFocus
        cornerRadius: control.focusRadius
    }
}
