import Lirwen.Kit
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lirwen.Settings

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The System settings page: opening at login, the tray icon and the taskbar entry, updates,
// the permissions, website detection once a browser is authorised, and the legal links.
Item {
    id: page

    required property SystemSettingsViewModel model
    required property WebsiteDetectionSectionModel website
    property QtObject iconCache: null

    Component.onCompleted: model.appeared()
    Component.onDestruction: model.disappeared()

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: page.width
            spacing: 16

            SettingsPageTitle {
                Layout.topMargin: 20
                Layout.leftMargin: 20
                text: "System"
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.bottomMargin: 20
                spacing: 16

                SettingsFormSection {
                    Layout.fillWidth: true
                    title: "Application"

                    SettingsToggleRow {
                        objectName: "openAtLoginRow"
                        Layout.fillWidth: true
                        title: "Open at login"
                        checked: page.model.openAtLogin
                        onToggled: on => page.model.openAtLogin = on
                    }
                    SettingsDivider {}
                    SettingsToggleRow {
                        objectName: "menuBarRow"
                        Layout.fillWidth: true
                        title: "Show in system tray"
                        subtitle: "Quick access to the microphone, settings, and quit."
                        checked: page.model.showInMenuBar
                        onToggled: on => page.model.showInMenuBar = on
                    }
                    SettingsDivider {}
                    SettingsToggleRow {
                        objectName: "dockRow"
                        Layout.fillWidth: true
                        title: "Show in taskbar"
                        subtitle: "When off, Pelko also hides from the window switcher."
                        checked: page.model.showInDock
                        onToggled: on => page.model.showInDock = on
                    }
                    SettingsDivider {}
                    RowLayout {
                        Layout.fillWidth: true

                        SettingsRowLabel {
                            objectName: "versionLabel"
                            Layout.fillWidth: true
                            title: "Updates"
                            subtitle: page.model.versionText
                        }
                        AppSecondaryButton {
                            objectName: "checkForUpdatesButton"
                            text: "Check for updates"
                            onClicked: page.model.checkForUpdates()
                        }
                    }
                    Text {
                        objectName: "updateCheckNotice"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: page.model.updateCheckNotice
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Typography.subheadline
                        color: PelkoPalette.labelSecondary
                    }
                }
                SettingsFormSection {
                    Layout.fillWidth: true
                    title: "Permissions"

                    PermissionRow {
                        objectName: "microphoneRow"
                        permission: "microphone"
                        name: "Microphone"
                        description: "Required to capture your voice for dictation"
                        settingsTitle: "Open sound settings"
                        settingsHint: "Choose the input device and its volume in your desktop's sound settings."
                        granted: page.model.microphoneGranted
                    }
                    SettingsDivider {}
                    PermissionRow {
                        objectName: "accessibilityRow"
                        permission: "accessibility"
                        name: "Accessibility"
                        description: "Required to paste your dictations into other apps"
                        settingsTitle: "Open accessibility settings"
                        settingsHint: "Assistive technologies are on in your desktop's accessibility settings."
                        granted: page.model.accessibilityGranted
                    }
                }
                SettingsFormSection {
                    objectName: "websiteSection"
                    Layout.fillWidth: true
                    visible: page.model.showWebsiteDetectionSettings
                    title: "Website Detection"

                    Loader {
                        Layout.fillWidth: true
                        active: page.model.showWebsiteDetectionSettings
                        sourceComponent: WebsiteDetectionSection {
                            model: page.website
                            iconCache: page.iconCache
                        }
                    }
                }
                SettingsFormSection {
                    objectName: "legalSection"
                    Layout.fillWidth: true
                    visible: page.model.legalLinks.length > 0
                    title: "Legal"

                    Repeater {
                        model: page.model.legalLinks

                        LegalLinkRow {
                            required property var modelData

                            Layout.fillWidth: true
                            title: modelData.title
                            onClicked: page.model.openLink(modelData.url)
                        }
                    }
                }
            }
        }
    }

    component PermissionRow: RowLayout {
        id: row

        property string permission
        property string name
        property string description
        property string settingsTitle
        // In place of the settings button where the desktop has no page the program can open.
        property string settingsHint
        property bool granted
        readonly property bool opensSettings: granted && page.model.canOpenSystemSettings(permission)

        Layout.fillWidth: true

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4

            Row {
                spacing: 6

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.name
                    textFormat: Text.PlainText
                    font: Typography.body
                    color: PelkoPalette.labelPrimary
                }
                EnabledBadge {
                    objectName: "enabledBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.granted
                }
            }
            Text {
                Layout.fillWidth: true
                text: row.description
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Typography.caption
                color: PelkoPalette.labelSecondary
            }
            Text {
                objectName: "settingsHint"
                Layout.fillWidth: true
                visible: row.granted && !row.opensSettings
                text: row.settingsHint
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Typography.caption
                color: PelkoPalette.labelSecondary
            }
        }
        OpenSettingsButton {
            objectName: "seeInSettingsButton"
            Layout.alignment: Qt.AlignTop
            visible: row.opensSettings
            text: row.settingsTitle
            onClicked: page.model.openSystemSettings(row.permission)
        }
        AppPrimaryButton {
            objectName: "grantButton"
            Layout.alignment: Qt.AlignTop
            visible: !row.granted
            text: "Grant access"
            symbol: "exclamationmark.triangle.fill"
            tint: "#007AFF"
            onClicked: page.model.requestPermission(row.permission)
        }
    }

    component LegalLinkRow: AbstractButton {
        id: link

        property string title

        implicitHeight: linkRow.implicitHeight
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.name: title
        Accessible.role: Accessible.Link

        contentItem: RowLayout {
            id: linkRow

            Text {
                Layout.fillWidth: true
                text: link.title
                textFormat: Text.PlainText
                font.family: Typography.family
                font.pixelSize: Typography.bodySize
                font.underline: link.visualFocus
                color: "#007AFF"
            }
            SymbolIcon {
                name: "arrow.up.forward.square"
                pixelSize: Typography.bodySize
                color: "#007AFF"
                Accessible.ignored: true
            }
        }
        background: null

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
