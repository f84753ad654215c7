import Lirwen.Kit
import QtQuick
import QtQuick.Templates as T

// A plain icon button in the secondary colour with its tooltip and accessibility label.
T.Button {
    id: control

    property string symbol
    property string tooltip

    implicitWidth: 18
    implicitHeight: 18
    padding: 0
    hoverEnabled: true
    Accessible.name: tooltip
    HoverTooltip.text: tooltip

    contentItem: SymbolIcon {
        name: control.symbol
        pixelSize: 16
        color: PelkoPalette.labelSecondary
    }
    background: null

    HoverCursor {}
    FocusRing {
        cornerRadius: 4
    }
}
