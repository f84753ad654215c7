import Lirwen.Assistant
import Lirwen.Kit
import QtQuick

// The input bar: a field of one to five lines ("Ask anything") and the send / stop button.
// Return sends when sending is possible, Shift+Return adds a line.
Rectangle {
    id: bar

    required property ConversationPanelViewModel viewModel
    readonly property alias input: field
    readonly property bool loading: viewModel.isLoading
    readonly property bool canSend: viewModel.canSubmit

    height: Math.min(Math.max(field.contentHeight, field.font.pixelSize * 1.3), 5 * field.lineHeight) + 16
    radius: 24
    color: Qt.rgba(1, 1, 1, 0.08)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.12)

    Flickable {
        id: fieldScroll

        x: 18
        y: 8
        width: bar.width - 18 - 8 - 30 - 12
        height: bar.height - 16
        clip: true
        contentWidth: width
        contentHeight: field.contentHeight
        contentY: Math.max(0, field.cursorRectangle.y + field.cursorRectangle.height - height)
        interactive: false

        TextEdit {
            id: field

            readonly property real lineHeight: 17

            objectName: "inputField"
            width: fieldScroll.width
            text: bar.viewModel.inputMessage
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            color: "white"
            font.pixelSize: 13
            selectByMouse: true
            focus: true
            Accessible.role: Accessible.EditableText
            Accessible.name: "Ask anything"
            onTextChanged: if (text !== bar.viewModel.inputMessage) bar.viewModel.inputMessage = text
            Keys.onReturnPressed: event => {
                if (event.modifiers & Qt.ShiftModifier) {
                    field.insert(field.cursorPosition, "\n");
                } else if (!bar.loading && bar.canSend) {
                    bar.viewModel.submit();
                }
                event.accepted = true;
            }
            Keys.onEnterPressed: event => Keys.returnPressed(event)

            Text {
                objectName: "inputPlaceholder"
                visible: bar.viewModel.inputMessage === ""
                text: "Ask anything"
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.92)
                font.pixelSize: 13
            }
        }
    }

    Rectangle {
        id: sendButton

        objectName: "sendButton"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        radius: 15
        readonly property bool active: bar.loading || bar.canSend
        color: active ? "white" : Qt.rgba(1, 1, 1, 0.10)
        Accessible.role: Accessible.Button
        Accessible.name: bar.loading ? "Stop" : "Send"

        SymbolIcon {
            objectName: "sendSymbol"
            anchors.centerIn: parent
            name: bar.loading ? "stop.fill" : "arrow.up"
            pixelSize: 12
            color: sendButton.active ? "black" : Qt.rgba(1, 1, 1, 0.45)
        }
        HoverHandler {
            cursorShape: sendButton.active ? Qt.PointingHandCursor : Qt.ForbiddenCursor
        }
        TapHandler {
            onTapped: {
                if (bar.loading)
                    bar.viewModel.stopGenerating();
                else if (bar.canSend)
                    bar.viewModel.submit();
            }
        }
    }
}
