import Lirwen.Kit
import QtQuick
import QtQuick.Layouts
import Lirwen.Onboarding

// The chat card: an incoming message from the demo contact at the foot of the card, and the
// compose box under it.
ColumnLayout {
    id: content

    required property LearnViewModel viewModel
    readonly property alias composeArea: compose.textArea

    spacing: 0

    Connections {
        function onFocusedFieldChanged() {
            if (content.viewModel.focusedField === "learnMessage")
                compose.textArea.forceActiveFocus();
        }

        target: content.viewModel
    }
    Item {
        Layout.fillHeight: true
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: message.implicitHeight + 32
        color: "white"

        RowLayout {
            id: message

            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            // Our own avatar: a tinted tile with the contact's initial.
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 36
                implicitHeight: 36
                radius: 8
                color: "#7C5CFF"
                border.width: 0.5
                border.color: PelkoPalette.color("#000000", 0.08)

                Text {
                    anchors.centerIn: parent
                    text: "A"
                    textFormat: Text.PlainText
                    color: "white"
                    font.family: Typography.family
                    font.pixelSize: 16
                    font.weight: Font.Bold
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3

                Text {
                    text: "Alex"
                    textFormat: Text.PlainText
                    color: "#1d1c1d"
                    font.family: Typography.family
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "incomingMessage"
                    Layout.fillWidth: true
                    text: "Hey " + content.viewModel.firstName + ", is Pelko working for you?"
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: "#1d1c1d"
                    font.family: Typography.family
                    font.pixelSize: 12
                }
            }
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: compose.implicitHeight + 14
        color: "white"

        LearnSlackComposeField {
            id: compose

            objectName: "composeBox"
            x: 12
            y: 2
            width: parent.width - 24
            placeholder: content.viewModel.composePlaceholder()
            text: content.viewModel.messageText
            onTextChanged: content.viewModel.messageText = text
            textArea.onActiveFocusChanged: {
                if (textArea.activeFocus)
                    content.viewModel.focusedField = "learnMessage";
                else if (content.viewModel.focusedField === "learnMessage")
                    content.viewModel.focusedField = "";
            }
        }
    }
}
