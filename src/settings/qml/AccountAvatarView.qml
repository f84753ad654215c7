import Lirwen.Kit
import QtQuick

// The round avatar of the signed-out card. Only the placeholder is drawn: the page never
// passes a picture address, so nothing is loaded from the network.
Item {
    id: avatar

    property real size: 38

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(PelkoPalette.labelPrimary.r, PelkoPalette.labelPrimary.g, PelkoPalette.labelPrimary.b, 0.06)
        border.width: 1
        border.color: Qt.rgba(PelkoPalette.labelPrimary.r, PelkoPalette.labelPrimary.g, PelkoPalette.labelPrimary.b, 0.12)

        SymbolIcon {
            anchors.centerIn: parent
            name: "person.fill"
            pixelSize: 15
            color: PelkoPalette.labelSecondary
        }
    }
}
