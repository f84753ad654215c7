import Lirwen.Kit
import QtQuick
import Lirwen.Shortcuts

// A shortcut's caps in a settings control, with "Double tap" in front of a double-tap preset.
Row {
    id: label

    required property ShortcutViewModel shortcut
    property bool doubleTap: false

    spacing: 6

    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: label.doubleTap
        text: "Double tap"
        textFormat: Text.PlainText
        font: Typography.caption
        color: PelkoPalette.labelSecondary
    }
    ShortcutView {
        anchors.verticalCenter: parent.verticalCenter
        viewModel: label.shortcut
    }
}
