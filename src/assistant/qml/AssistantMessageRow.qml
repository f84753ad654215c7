import Lirwen.Assistant
import QtQuick

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The assistant's message across the width: its approval card, then "Thinking" or the answer
// as rendered Markdown (selectable; links open in the browser, images never load).
Item {
    id: row

    required property ConversationPanelViewModel viewModel
    required property string content
    required property var blocks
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
            Column {
                objectName: "answerText"
                width: parent.width
                visible: !row.isThinking && row.content !== ""
                spacing: 6

                // One text per Markdown block: a streamed delta lays out only the last one.
                Repeater {
                    model: row.blocks

                    TextEdit {
                        required property string html
                        required property string plainText

                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        // The message list's safe subset: no images, no raw HTML.
                        textFormat: TextEdit.RichText
                        text: html
                        Accessible.role: Accessible.StaticText
                        Accessible.name: plainText
                        wrapMode: TextEdit.Wrap
                        color: "white"
                        font.pixelSize: 13
                        onLinkActivated: link => row.viewModel.openLink(link)

                        HoverHandler {
                            cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
                        }
                    }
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
