import Lirwen.Kit
import QtQuick

// A settings section whose page is not built yet: the page title at its place.
Item {
    property string title

    Text {
        objectName: "settingsPageTitle"
        x: 20
        y: 20
        text: parent.title
        textFormat: Text.PlainText
        color: Palette.labelPrimary
        font.family: Typography.family
        font.pixelSize: Typography.title2Size
        font.weight: Font.DemiBold
    }
}
