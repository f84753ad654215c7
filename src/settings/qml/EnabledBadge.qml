import Lirwen.Kit
import QtQuick

// The green "Enabled" badge of a granted permission; with another text, tint and symbol, the
// badge of a refused one.
Rectangle {
    id: badge

    property color tint: PelkoPalette.systemGreen
    property string text: "Enabled"
    property string symbol: "checkmark.circle.fill"

    implicitWidth: content.implicitWidth + 12
    implicitHeight: content.implicitHeight + 6
    radius: 4
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.2)

    Row {
        id: content

        anchors.centerIn: parent
        spacing: 4

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.text
            textFormat: Text.PlainText
            font.family: Typography.family
            font.pixelSize: Typography.caption2Size
            font.weight: Font.Medium
            color: Qt.rgba(badge.tint.r, badge.tint.g, badge.tint.b, 0.8)
        }
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: badge.symbol
            pixelSize: Typography.caption2Size
            color: Qt.rgba(badge.tint.r, badge.tint.g, badge.tint.b, 0.8)
        }
    }
}
