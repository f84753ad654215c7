import Lirwen.Kit
import QtQuick

// The "Beta" capsule beside the Quick Fix settings row; hidden from accessibility.
Rectangle {
    implicitWidth: text.implicitWidth + 12
    implicitHeight: text.implicitHeight + 4
    radius: height / 2
    color: PelkoPalette.appAccentSoft
    Accessible.ignored: true

    Text {
        id: text

        anchors.centerIn: parent
        text: "Beta"
        textFormat: Text.PlainText
        color: PelkoPalette.labelSecondary
        font.family: Typography.family
        font.pixelSize: Typography.caption2Size
        font.weight: Font.DemiBold
    }
}
