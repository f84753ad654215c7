import Lirwen.Assistant
import QtQuick

// The user's message: the context preview (when there is one) above a bubble at the right.
Item {
    id: row

    required property ConversationPanelViewModel viewModel
    required property string content
    required property string contextText
    readonly property bool hovered: hover.hovered

    implicitHeight: column.implicitHeight

    HoverHandler {
        id: hover
    }

    Column {
        id: column

        anchors.right: parent.right
        width: Math.min(330, row.width)
        spacing: 12

        Column {
            width: parent.width
            spacing: 4

            ContextPreviewView {
                objectName: "contextPreview"
                anchors.right: parent.right
                visible: row.contextText !== ""
                text: row.contextText
            }
            Rectangle {
                objectName: "userBubble"
                anchors.right: parent.right
                width: Math.min(bubbleText.implicitWidth, parent.width - 36) + 36
                height: bubbleText.implicitHeight + 22
                radius: 16
                color: Qt.rgba(1, 1, 1, 0.16)

                TextEdit {
                    id: bubbleText

                    x: 18
                    y: 11
                    width: parent.width - 36
                    readOnly: true
                    selectByMouse: true
                    text: row.content
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    color: Qt.rgba(1, 1, 1, 0.95)
                    font.pixelSize: 13
                }
            }
        }
        MessageCopyButton {
            objectName: "copyButton"
            anchors.right: parent.right
            isVisible: row.hovered && row.content !== ""
            onClicked: row.viewModel.copyText(row.content)
        }
    }
}
