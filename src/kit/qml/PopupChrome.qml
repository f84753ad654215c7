import Lirwen.Kit
import QtQuick

// The one face of the program's menus and popovers: a rounded window-coloured card with a
// hairline edge.
Rectangle {
    radius: 10
    color: PelkoPalette.windowBackground
    border.width: 1
    border.color: PelkoPalette.color("#000000", 0.12)
}
