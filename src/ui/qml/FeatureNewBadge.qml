import Lirwen.Kit
import QtQuick

// The "New!" capsule of a newly promoted feature.
Rectangle {
    property string label

    implicitWidth: text.implicitWidth + 14
    implicitHeight: text.implicitHeight + 6
    radius: height / 2
    color: PelkoPalette.appAccent
    Accessible.role: Accessible.StaticText
    Accessible.name: "New feature"

    Text {
        id: text

        anchors.centerIn: parent
        text: parent.label
        textFormat: Text.PlainText
        color: "#ffffff"
        font.family: Typography.family
        font.pixelSize: Typography.caption2Size
        font.weight: Font.DemiBold
    }
}
