import Lirwen.Kit
import QtQuick

// The cards' other actions: translucent, outlined; no disabled look.
Item {
    id: button

    property string text
    property string accessibilityHint
    readonly property bool pressed: tap.pressed

    signal clicked

    implicitWidth: label.implicitWidth + 32
    implicitHeight: label.implicitHeight + 16
    scale: pressed ? 0.98 : 1
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: accessibilityHint
    Accessible.onPressAction: button.clicked()

    Behavior on scale {
        NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
    }

    Rectangle {
        objectName: "secondaryButtonFill"
        anchors.fill: parent
        radius: 10
        color: Qt.rgba(1, 1, 1, button.pressed ? 0.14 : 0.08)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.38)

        Behavior on color {
            ColorAnimation { duration: 120; easing.type: Easing.OutQuad }
        }
    }

    Text {
        id: label

        anchors.centerIn: parent
        text: button.text
        textFormat: Text.PlainText
        color: Qt.rgba(1, 1, 1, 0.92)
        font.family: Typography.family
        font.pixelSize: Typography.subheadlineSize
        font.weight: Font.DemiBold
    }

    HoverCursor {}

    TapHandler {
        id: tap

        onTapped: button.clicked()
    }
}
