import Lirwen.Kit
import QtQuick

// A page whose view model the host did not hand in: its title alone.
Item {
    property string title

    Text {
        x: 24
        y: 24
        text: parent.title
        textFormat: Text.PlainText
        color: Palette.labelPrimary
        font.family: Typography.family
        font.pixelSize: Typography.title2Size
        font.weight: Font.DemiBold
    }
}
