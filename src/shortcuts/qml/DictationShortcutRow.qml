import QtQuick
import Lirwen.Shortcuts

// The settings row of the "dictation" shortcut.
ShortcutSettingsRow {
    id: row

    required property ShortcutViews views
    // Settings ask before storing the related recommended shortcuts; onboarding does not.
    property bool showsRecommendedPairingAlert: true

    model: views.row("dictation", row)

    Binding {
        target: row.model
        property: "showsRecommendedPairingAlert"
        value: row.showsRecommendedPairingAlert
    }
}
