import Lirwen.Kit
import QtQuick

// A plain symbol button of the row's action bar, in the secondary colour, with a tooltip.
// Tab reaches it; Space or Return presses it.
Item {
    id: button

    property string symbol
    property string tooltip
    // What the bus reads: the tooltip with what it acts on.
    property string accessibleName: tooltip
    signal clicked()

    readonly property bool visualFocus: activeFocus

    implicitWidth: 18
    implicitHeight: 18
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: button.clicked()
    HoverTooltip.text: tooltip
    Keys.onSpacePressed: button.clicked()
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    SymbolIcon {
        anchors.centerIn: parent
        name: button.symbol
        pixelSize: 15
        color: PelkoPalette.labelSecondary
    }
    TapHandler {
        onTapped: button.clicked()
    }
    HoverCursor {}
    FocusRing {
        cornerRadius: 4
    }
}
