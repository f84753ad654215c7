import Lirwen.Kit
import QtQuick
import QtQuick.Layouts

// The one-point line between the rows of a settings card.
Rectangle {
    Layout.fillWidth: true
    implicitHeight: 1
    color: PelkoPalette.separator
}
