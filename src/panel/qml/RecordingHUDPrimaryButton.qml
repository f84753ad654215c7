import Lirwen.Kit
import QtQuick

// The cards' main action: a light filled button; no hover look beyond the cursor.
Item {
    id: button

    property string text
    property string accessibilityHint
    readonly property bool pressed: tap.pressed

    signal clicked

    implicitWidth: label.implicitWidth + 32
    implicitHeight: label.implicitHeight + 16
    opacity: enabled ? 1 : 0.45
    scale: pressed ? 0.98 : 1
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: accessibilityHint
    Accessible.onPressAction: if (enabled) button.clicked()

    Behavior on scale {
        NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
    }

    Rectangle {
        objectName: "primaryButtonFill"
        anchors.fill: parent
        radius: 10
        color: Qt.rgba(1, 1, 1, button.pressed ? 0.82 : 0.94)

        Behavior on color {
            ColorAnimation { duration: 120; easing.type: Easing.OutQuad }
        }
    }

    Text {
        id: label

        anchors.centerIn: parent
        text: button.text
        textFormat: Text.PlainText
        color: Qt.rgba(0.12, 0.12, 0.12, 1)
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
