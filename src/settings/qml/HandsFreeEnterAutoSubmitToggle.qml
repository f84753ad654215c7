import Lirwen.Kit
import QtQuick
import QtQuick.Layouts
import Lirwen.Settings

// Whether Return sends a hands-free dictation; stored as soon as it flips.
RowLayout {
    id: row

    required property ShortcutsSettingsSectionModel model

    SettingsRowLabel {
        Layout.fillWidth: true
        title: "Send with Enter in hands-free mode"
        subtitle: "Press Enter to stop dictating. Pelko pastes the text and sends it for you."
    }
    TintedSwitch {
        objectName: "handsFreeEnterSwitch"
        focusPolicy: Qt.StrongFocus
        checked: row.model.handsFreeEnterAutoSubmit
        Accessible.name: "Send with Enter in hands-free mode"
        onToggled: row.model.handsFreeEnterAutoSubmit = checked
    }
}
