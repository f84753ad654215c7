import Lirwen.Kit
import QtQuick
import QtQuick.Layouts
import Lirwen.Shortcuts
import Lirwen.Settings

// The shortcuts of the General page, also shown by onboarding's shortcut-change modal
// without its header and without the pairing alert. The assistant rows need the
// assistant-mode feature.
ColumnLayout {
    id: section

    required property ShortcutsSettingsSectionModel model
    property bool showsRecommendedPairingAlert: true
    property bool showsTitle: true

    spacing: 8

    Text {
        objectName: "sectionTitle"
        Layout.leftMargin: 10
        visible: section.showsTitle
        text: "Shortcuts"
        textFormat: Text.PlainText
        font: Typography.headline
        color: PelkoPalette.labelSecondary
    }
    Rectangle {
        Layout.fillWidth: true
        implicitWidth: 520
        implicitHeight: rows.implicitHeight + 24
        radius: 10
        color: PelkoPalette.controlBackground
        border.width: 1
        border.color: PelkoPalette.color("#000000", 0.08)

        ColumnLayout {
            id: rows

            x: 14
            y: 12
            width: parent.width - 28
            spacing: 10

            DictationShortcutRow {
                objectName: "dictationRow"
                Layout.fillWidth: true
                views: section.model.views
                showsRecommendedPairingAlert: section.showsRecommendedPairingAlert
                title: "Dictation"
                subtitle: "Hold down to speak. Double tap to go hands-free."
            }
            SettingsDivider {}
            AssistantShortcutRow {
                objectName: "assistantRow"
                Layout.fillWidth: true
                visible: section.model.showsAssistantRows
                views: section.model.views
                title: "Assistant mode"
                subtitle: "Hold with dictation to talk to Pelko. Double tap either key while holding the other to go hands-free."
            }
            SettingsDivider {
                visible: section.model.showsAssistantRows
            }
            ConversationShortcutRow {
                objectName: "conversationRow"
                Layout.fillWidth: true
                visible: section.model.showsAssistantRows
                views: section.model.views
                title: "Open chat"
                subtitle: "Double tap to open the latest conversation. Double tap again while open to start a new one."
            }
            SettingsDivider {
                visible: section.model.showsAssistantRows
            }
            CancelShortcutRow {
                objectName: "cancelRow"
                Layout.fillWidth: true
                views: section.model.views
            }
            SettingsDivider {}
            HandsFreeEnterAutoSubmitToggle {
                objectName: "handsFreeEnterRow"
                Layout.fillWidth: true
                model: section.model
            }
        }
    }
}
