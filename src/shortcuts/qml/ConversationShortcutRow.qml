import QtQuick
import Lirwen.Shortcuts

// The settings row of the "openChat" shortcut.
ShortcutSettingsRow {
    id: row

    required property ShortcutViews views

    model: views.row("openChat", row)
}
