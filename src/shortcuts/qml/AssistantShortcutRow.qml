import QtQuick
import Lirwen.Shortcuts

// The settings row of the "assistantMode" shortcut.
ShortcutSettingsRow {
    id: row

    required property ShortcutViews views

    model: views.row("assistantMode", row)
}
