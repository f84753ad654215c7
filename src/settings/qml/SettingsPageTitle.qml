import Lirwen.Kit
import QtQuick

// The title at the top of a settings page.
Text {
    objectName: "pageTitle"
    textFormat: Text.PlainText
    font.family: Typography.family
    font.pixelSize: Typography.title2Size
    font.weight: Font.DemiBold
    color: PelkoPalette.labelPrimary
}
