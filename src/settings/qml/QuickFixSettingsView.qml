import Lirwen.Kit
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Lirwen.Shortcuts
import Lirwen.Settings

// The Quick Fix settings page: its shortcut, the status panel's two options, the shortcut
// that shows the last fix, and the instructions every fix is sent with.
Item {
    id: page

    required property QuickFixSettingsViewModel model
    required property ShortcutViews views

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: page.width
            spacing: 16

            SettingsPageTitle {
                Layout.topMargin: 20
                Layout.leftMargin: 20
                text: "Quick Fix"
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.bottomMargin: 20
                spacing: 16

                SettingsFormSection {
                    Layout.fillWidth: true

                    QuickFixShortcutRow {
                        objectName: "shortcutRow"
                        Layout.fillWidth: true
                        views: page.views
                        title: "Shortcut"
                        subtitle: "Double tap to rewrite the selection, or the whole field. Press Esc to cancel."
                    }
                    SettingsDivider {}
                    SettingsToggleRow {
                        objectName: "successPanelRow"
                        Layout.fillWidth: true
                        title: "Show success panel"
                        subtitle: "Keep the panel up briefly after a successful fix. Click it to see the changes."
                        checked: page.model.showsSuccessPanel
                        onToggled: on => page.model.showsSuccessPanel = on
                    }
                    SettingsDivider {}
                    SettingsToggleRow {
                        objectName: "showsChangesRow"
                        Layout.fillWidth: true
                        title: "Always show changes"
                        subtitle: "Show what Quick Fix changed after every fix."
                        checked: page.model.showsChanges
                        onToggled: on => page.model.showsChanges = on
                    }
                    SettingsDivider {}
                    RowLayout {
                        objectName: "showLastFixRow"
                        Layout.fillWidth: true

                        SettingsRowLabel {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: 4
                            title: "Show last fix"
                            subtitle: "Shortcut to see what the last Quick Fix changed."
                        }
                        ShortcutRecorderView {
                            Layout.alignment: Qt.AlignTop
                            viewModel: page.views.recorder("showLastQuickFix", false, page)
                            controlHorizontalPadding: 10
                            controlVerticalPadding: 6
                            controlCornerRadius: 6
                        }
                    }
                }
                SettingsFormSection {
                    Layout.fillWidth: true
                    title: "Custom instructions"

                    RowLayout {
                        Layout.fillWidth: true

                        Text {
                            Layout.fillWidth: true
                            text: "Customize how to rewrite your text."
                            textFormat: Text.PlainText
                            font: Typography.caption
                            color: PelkoPalette.labelSecondary
                        }
                        AppSecondaryButton {
                            objectName: "resetPromptButton"
                            text: "Reset to Default"
                            enabled: page.model.isPromptModified
                            opacity: enabled ? 1 : 0.5
                            onClicked: page.model.resetToDefault()
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: Math.max(140, editor.implicitHeight)
                        radius: 8
                        color: PelkoPalette.textBackground
                        border.width: editor.activeFocus ? 2 : 1
                        border.color: editor.activeFocus ? PelkoPalette.appAccent : PelkoPalette.color("#000000", 0.12)

                        T.TextArea {
                            id: editor

                            objectName: "promptEditor"
                            FieldKeys.tabMovesFocus: true
                            anchors.fill: parent
                            padding: 8
                            text: page.model.prompt
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            font: Typography.body
                            color: PelkoPalette.labelPrimary
                            selectByMouse: true
                            Accessible.name: "Custom instructions"
                            onTextChanged: if (text !== page.model.prompt) page.model.prompt = text
                        }
                    }
                }
            }
        }
    }
}
