import Lirwen.Kit
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lirwen.Settings

// The General settings page: its title over the shortcuts section.
Item {
    id: page

    required property ShortcutsSettingsSectionModel model

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: page.width
            spacing: 16

            SettingsPageTitle {
                Layout.topMargin: 20
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                text: "General"
            }
            ShortcutsSettingsSection {
                objectName: "shortcutsSection"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.bottomMargin: 20
                model: page.model
                showsRecommendedPairingAlert: true
                showsTitle: true
            }
        }
    }
}
