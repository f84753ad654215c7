import QtQuick
import Lirwen.Shortcuts

// The settings row of the "quickFix" shortcut.
ShortcutSettingsRow {
    id: row

    required property ShortcutViews views

    model: views.row("quickFix", row)
}
