import Lirwen.Assistant
import QtQuick

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// One message of the panel's list: the user's as a bubble on the right, the assistant's across
// the width with its approval card, "Thinking" or its rendered text.
Item {
    id: row

    required property ConversationPanelViewModel viewModel
    required property string messageId
    required property bool isAssistant
    required property string content
    required property string contextText
    required property string approvalId
    required property bool isThinking
    required property var blocks

    implicitHeight: loader.implicitHeight

    Loader {
        id: loader

        width: row.width
        sourceComponent: row.isAssistant ? assistantRow : userRow
    }

    Component {
        id: userRow

        UserMessageRow {
            viewModel: row.viewModel
            content: row.content
            contextText: row.contextText
        }
    }
    Component {
        id: assistantRow

        AssistantMessageRow {
            viewModel: row.viewModel
            content: row.content
            blocks: row.blocks
            approvalId: row.approvalId
            isThinking: row.isThinking
        }
    }
}
