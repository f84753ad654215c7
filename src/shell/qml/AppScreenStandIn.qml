import Lirwen.Kit
import QtQuick

// A screen whose own view is not in the program yet: its title, centred.
Item {
    id: standIn

    required property string title

    Text {
        anchors.centerIn: parent
        text: standIn.title
        textFormat: Text.PlainText
        color: Palette.labelPrimary
        font.family: Typography.family
        font.pixelSize: Typography.titleSize
        font.weight: Font.DemiBold
    }
}
