import Lirwen.Kit
import QtQuick
import QtQuick.Templates as T

// The main window's primary button: AppPrimaryButtonBody around the text, the pointing
// hand over it, reachable with Tab where the window takes focus.
T.Button {
    id: control

    property color tint: PelkoPalette.appAccent
    property string symbol

    implicitWidth: body.implicitWidth
    implicitHeight: body.implicitHeight
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    contentItem: AppPrimaryButtonBody {
        id: body

        text: control.text
        symbol: control.symbol
        tint: control.tint
        hovered: control.hovered
        pressed: control.down
        enabled: control.enabled
    }
    background: null

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    FocusRing {}
}
