import Lirwen.Kit
import QtQuick
import Lirwen.Shortcuts

// One shortcut settings row in a settings card.
Rectangle {
    id: stage

    required property ShortcutRowModel model
    required property string title
    required property string subtitle

    color: PelkoPalette.appSurface

    ShortcutSettingsRow {
        objectName: "row"
        x: 20
        y: 20
        width: stage.width - 40
        model: stage.model
        title: stage.title
        subtitle: stage.subtitle
    }
}
