import Lirwen.Kit
import QtQuick

// The dark bar of the onboarding screens: semibold headline text in the window colour on the
// primary colour, dimmed while it may not be pressed.
PressableButton {
    id: control

    property bool dimmed: !enabled

    implicitHeight: label.implicitHeight + 28
    implicitWidth: label.implicitWidth + 44

    background: Rectangle {
        objectName: control.objectName + "Fill"
        radius: 10
        color: control.dimmed
            ? Qt.rgba(PelkoPalette.labelPrimary.r, PelkoPalette.labelPrimary.g, PelkoPalette.labelPrimary.b, 0.3)
            : PelkoPalette.labelPrimary
    }
    contentItem: Item {
        Text {
            id: label

            anchors.centerIn: parent
            text: control.text
            textFormat: Text.PlainText
            font.family: Typography.family
            font.pixelSize: Typography.headlineSize
            font.weight: Font.DemiBold
            color: PelkoPalette.windowBackground
        }
    }
}
