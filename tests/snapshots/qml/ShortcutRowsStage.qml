import Lirwen.Kit
import QtQuick
import Lirwen.Shortcuts

// The four shortcut rows as a settings page's shortcuts section holds them.
Rectangle {
    id: stage

    required property ShortcutViews views

    color: PelkoPalette.appSurface

    Column {
        x: 20
        y: 20
        width: stage.width - 40
        spacing: 18

        DictationShortcutRow {
            objectName: "dictationRow"
            width: parent.width
            views: stage.views
            title: "Dictation"
            subtitle: "Hold to dictate, double tap for hands-free"
        }
        AssistantShortcutRow {
            objectName: "assistantRow"
            width: parent.width
            views: stage.views
            title: "Assistant mode"
            subtitle: "Hold to ask the assistant"
        }
        ConversationShortcutRow {
            objectName: "conversationRow"
            width: parent.width
            views: stage.views
            title: "Open chat"
            subtitle: "Opens the chat panel"
        }
        QuickFixShortcutRow {
            objectName: "quickFixRow"
            width: parent.width
            views: stage.views
            title: "Shortcut"
            subtitle: "Fixes the selected text"
        }
    }
}
