import Lirwen.Assistant
import QtQuick

// The assistant's message across the width: its approval card, then "Thinking" or the answer
// as rendered Markdown (selectable; links open in the browser, images never load).
Item {
    id: row

    required property ConversationPanelViewModel viewModel
    required property string content
    required property string html
    required property string approvalId
    required property bool isThinking
    readonly property bool hovered: hover.hovered

    implicitHeight: column.implicitHeight

    HoverHandler {
        id: hover
    }

    Column {
        id: column

        width: row.width
        spacing: 12

        Column {
            width: parent.width
            spacing: 12

            Loader {
                width: parent.width
                active: row.approvalId !== ""
                visible: active

                sourceComponent: ToolApprovalCard {
                    card: row.viewModel.cardModel(row.approvalId)
                }
            }
            ThinkingTextView {
                objectName: "thinking"
                visible: row.isThinking
            }
            TextEdit {
                objectName: "answerText"
                width: parent.width
                visible: !row.isThinking && row.content !== ""
                readOnly: true
                selectByMouse: true
                // The view model's safe subset: no images, no raw HTML.
                textFormat: TextEdit.RichText
                text: row.html
                wrapMode: TextEdit.Wrap
                color: "white"
                font.pixelSize: 13
                onLinkActivated: link => row.viewModel.openLink(link)

                HoverHandler {
                    cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
                }
            }
        }
        MessageCopyButton {
            objectName: "copyButton"
            isVisible: row.hovered && row.content !== ""
            onClicked: row.viewModel.copyText(row.content)
        }
    }
}
