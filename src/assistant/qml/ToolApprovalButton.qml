import Lirwen.Kit
import QtQuick

// Cancel or Approve on the approval card: white text on a plain rounded button, half visible
// while disabled.
Rectangle {
    id: button

    property string title
    property bool isDefault: false

    signal clicked()

    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 10
    radius: 6
    color: isDefault ? Qt.rgba(1, 1, 1, tap.pressed ? 0.30 : 0.22) : Qt.rgba(1, 1, 1, tap.pressed ? 0.18 : 0.10)
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: if (button.enabled) button.clicked()

    Text {
        id: label

        anchors.centerIn: parent
        text: button.title
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 12
    }
    HoverCursor {
    }
    TapHandler {
        id: tap

        onTapped: if (button.enabled) button.clicked()
    }
}
