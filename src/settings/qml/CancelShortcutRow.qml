import Lirwen.Kit
import QtQuick
import QtQuick.Layouts
import Lirwen.Shortcuts

// "Cancel Dictation" with the Escape cap: information only, nothing to click.
RowLayout {
    id: row

    required property ShortcutViews views
    readonly property var escapeCap: views.keyCap(53)

    SettingsRowLabel {
        Layout.fillWidth: true
        title: "Cancel Dictation"
        subtitle: "Stop dictating without pasting anything."
    }
    KeyCapView {
        objectName: "escapeCap"
        isModifier: false
        symbol: row.escapeCap.symbol
        label: row.escapeCap.label
        isShort: row.escapeCap.isShort
        size: KeyCapView.Inline
        isActive: false
    }
}
