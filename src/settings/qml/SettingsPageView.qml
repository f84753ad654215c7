import Lirwen.Kit
import Lirwen.Settings
import QtQuick

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The settings card's content: the section list, a hairline, and the selected section's page.
// The host sizes the card and closes it.
Rectangle {
    id: page

    required property SettingsPageViewModel viewModel
    // The General page's shortcuts section.
    required property ShortcutsSettingsSectionModel generalSettingsModel
    // The makers of the other pages' models.
    required property SettingsPages pages
    // The card's corner radius; the page keeps its own fills inside it.
    property real cornerRadius: 0

    radius: cornerRadius
    color: PelkoPalette.windowBackground
    Component.onCompleted: viewModel.validateSelectedSection()

    Item {
        id: column

        objectName: "settingsSectionColumn"
        width: Math.max(sections.implicitWidth, 200)
        height: parent.height

        // Rounded at the card's corners only, square beside the hairline.
        Rectangle {
            anchors.fill: parent
            radius: page.cornerRadius
            color: PelkoPalette.appPageBackground
        }
        Rectangle {
            x: page.cornerRadius
            width: parent.width - page.cornerRadius
            height: parent.height
            color: PelkoPalette.appPageBackground
        }

        Column {
            id: sections

            y: 20
            width: parent.width
            spacing: 16

            Text {
                x: 16
                bottomPadding: 4
                text: "Settings"
                textFormat: Text.PlainText
                color: PelkoPalette.labelPrimary
                font.family: Typography.family
                font.pixelSize: Typography.title2Size
                font.weight: Font.DemiBold
            }
            Column {
                x: 10
                width: parent.width - 20
                spacing: 6

                Repeater {
                    model: page.viewModel.firstGroup

                    SettingsSectionRow {
                        width: parent.width
                        viewModel: page.viewModel
                    }
                }
            }
            Rectangle {
                x: 10
                width: parent.width - 20
                height: 1
                color: PelkoPalette.separator
            }
            Column {
                width: parent.width
                spacing: 6

                Text {
                    x: 16
                    text: "ACCOUNT"
                    textFormat: Text.PlainText
                    color: PelkoPalette.labelSecondary
                    font.family: Typography.family
                    font.pixelSize: Typography.captionSize
                    font.weight: Font.DemiBold
                    font.letterSpacing: 1
                    bottomPadding: 4
                }
                Column {
                    x: 10
                    width: parent.width - 20
                    spacing: 6

                    Repeater {
                        model: page.viewModel.accountGroup

                        SettingsSectionRow {
                            width: parent.width
                            viewModel: page.viewModel
                        }
                    }
                }
            }
        }
    }
    Rectangle {
        objectName: "settingsSeparator"
        anchors.left: column.right
        width: 1
        height: parent.height
        color: PelkoPalette.separator
    }
    Loader {
        id: detail

        objectName: "settingsDetail"
        anchors.left: column.right
        anchors.leftMargin: 1
        anchors.right: parent.right
        height: parent.height
        sourceComponent: {
            switch (page.viewModel.selectedSection) {
            case "Account":
                return account;
            case "Dictation":
                return dictation;
            case "Quick Fix":
                return quickFix;
            case "Connectors":
                return connectors;
            case "System":
                return system;
            default:
                return general;
            }
        }
    }
    Component {
        id: general

        GeneralSettingsView {
            objectName: "generalSettingsPage"
            model: page.generalSettingsModel
        }
    }
    Component {
        id: account

        AccountSettingsView {
            viewModel: page.viewModel.accountPage
        }
    }
    Component {
        id: dictation

        DictationSettingsView {
            id: dictationPage

            objectName: "dictationSettingsPage"
            model: page.pages.dictation(dictationPage)
            microphones: page.pages.microphones(dictationPage)
            languages: page.pages.languages(dictationPage)
        }
    }
    Component {
        id: quickFix

        QuickFixSettingsView {
            id: quickFixPage

            objectName: "quickFixSettingsPage"
            model: page.pages.quickFix(quickFixPage)
            views: page.pages.shortcutViews
        }
    }
    Component {
        id: connectors

        ConnectorsSettingsView {
            id: connectorsPage

            objectName: "connectorsSettingsPage"
            model: page.pages.connectors(connectorsPage)
        }
    }
    Component {
        id: system

        SystemSettingsView {
            id: systemPage

            objectName: "systemSettingsPage"
            model: page.pages.system(systemPage)
            website: page.pages.website(systemPage)
            iconCache: page.pages.iconCache
        }
    }
}
