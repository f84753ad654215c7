import Lirwen.Kit
import QtQuick

// A plain symbol button of the row's action bar, in the secondary colour, with a tooltip.
Item {
    id: button

    property string symbol
    property string tooltip
    signal clicked()

    implicitWidth: 18
    implicitHeight: 18
    Accessible.name: tooltip
    HoverTooltip.text: tooltip

    SymbolIcon {
        anchors.centerIn: parent
        name: button.symbol
        pixelSize: 15
        color: Palette.labelSecondary
    }
    TapHandler {
        onTapped: button.clicked()
    }
    HoverCursor {}
}
