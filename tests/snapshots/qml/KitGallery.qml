import Lirwen.Kit
import QtQuick

// Every piece of the kit once, in its states, to be looked at in both appearances.
Item {
    id: gallery

    component Caption: Text {
        textFormat: Text.PlainText
        color: PelkoPalette.labelSecondary
        font: Typography.caption
    }
    component Swatch: Column {
        id: swatch

        required property string name
        required property color swatchColor

        spacing: 3

        Rectangle {
            objectName: "swatch" + swatch.name.charAt(0).toUpperCase() + swatch.name.slice(1)
            width: 44
            height: 28
            radius: 6
            color: swatch.swatchColor
            border.width: 1
            border.color: PelkoPalette.appBorder
        }
        Caption {
            width: 44
            text: swatch.name.replace(/^app/, "")
            elide: Text.ElideRight
            font.pixelSize: 8
        }
    }

    Column {
        x: 20
        y: 16
        spacing: 14

        Row {
            spacing: 12

            Logo {
                objectName: "logo"
                width: 48
                height: 48
                color: PelkoPalette.labelPrimary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Pelko kit"
                textFormat: Text.PlainText
                color: PelkoPalette.labelPrimary
                font: Typography.title
            }
        }

        Caption { text: "Primary: normal, hovered, pressed, disabled" }
        Row {
            spacing: 12

            AppPrimaryButton { objectName: "primaryNormal"; text: "Continue" }
            AppPrimaryButtonBody { objectName: "primaryHovered"; text: "Continue"; hovered: true }
            AppPrimaryButtonBody { objectName: "primaryPressed"; text: "Continue"; hovered: true; pressed: true }
            AppPrimaryButton { objectName: "primaryDisabled"; text: "Continue"; enabled: false }
            AppPrimaryButton { objectName: "primaryDestructive"; text: "Delete"; tint: PelkoPalette.systemRed }
        }

        Caption { text: "Secondary: normal, hovered, pressed, disabled, unbordered" }
        Row {
            spacing: 12

            AppSecondaryButton { objectName: "secondaryNormal"; text: "Cancel" }
            AppSecondaryButtonBody { objectName: "secondaryHovered"; text: "Cancel"; hovered: true }
            AppSecondaryButtonBody { objectName: "secondaryPressed"; text: "Cancel"; hovered: true; pressed: true }
            AppSecondaryButton { objectName: "secondaryDisabled"; text: "Cancel"; enabled: false }
            AppSecondaryButton { objectName: "secondaryUnbordered"; text: "Cancel"; bordered: false }
        }

        Caption { text: "Palette" }
        Grid {
            columns: 12
            spacing: 8

            Swatch { name: "appPageBackground"; swatchColor: PelkoPalette.appPageBackground }
            Swatch { name: "appCardBackground"; swatchColor: PelkoPalette.appCardBackground }
            Swatch { name: "appSurface"; swatchColor: PelkoPalette.appSurface }
            Swatch { name: "appMutedFill"; swatchColor: PelkoPalette.appMutedFill }
            Swatch { name: "appHoverFill"; swatchColor: PelkoPalette.appHoverFill }
            Swatch { name: "appSelectedFill"; swatchColor: PelkoPalette.appSelectedFill }
            Swatch { name: "appBorder"; swatchColor: PelkoPalette.appBorder }
            Swatch { name: "appScrim"; swatchColor: PelkoPalette.appScrim }
            Swatch { name: "appShadow"; swatchColor: PelkoPalette.appShadow }
            Swatch { name: "appAccentSoft"; swatchColor: PelkoPalette.appAccentSoft }
            Swatch { name: "appAccentWash"; swatchColor: PelkoPalette.appAccentWash }
            Swatch { name: "appAccent"; swatchColor: PelkoPalette.appAccent }
            Swatch { name: "appPanelDark"; swatchColor: PelkoPalette.appPanelDark }
            Swatch { name: "labelPrimary"; swatchColor: PelkoPalette.labelPrimary }
            Swatch { name: "labelSecondary"; swatchColor: PelkoPalette.labelSecondary }
            Swatch { name: "labelTertiary"; swatchColor: PelkoPalette.labelTertiary }
            Swatch { name: "windowBackground"; swatchColor: PelkoPalette.windowBackground }
            Swatch { name: "controlBackground"; swatchColor: PelkoPalette.controlBackground }
            Swatch { name: "separator"; swatchColor: PelkoPalette.separator }
            Swatch { name: "systemRed"; swatchColor: PelkoPalette.systemRed }
            Swatch { name: "systemOrange"; swatchColor: PelkoPalette.systemOrange }
            Swatch { name: "systemYellow"; swatchColor: PelkoPalette.systemYellow }
            Swatch { name: "systemGreen"; swatchColor: PelkoPalette.systemGreen }
        }

        Row {
            spacing: 24

            Column {
                spacing: 6

                Caption { text: "Spinner, blur" }
                VisualEffectBlur {
                    objectName: "blur"
                    width: 150
                    height: 56
                    radius: 12
                    appearanceName: "darkAqua"

                    Row {
                        anchors.centerIn: parent
                        spacing: 8

                        CircularLoadingView {
                            objectName: "spinner"
                            anchors.verticalCenter: parent.verticalCenter
                            accessibilityLabel: "Processing"
                        }
                        Text {
                            text: "Processing"
                            textFormat: Text.PlainText
                            color: "white"
                            font: Typography.callout
                        }
                    }
                }
                Rectangle {
                    width: 150
                    height: 56
                    radius: 12
                    color: PelkoPalette.appPanelDark

                    CircularLoadingView {
                        objectName: "spinnerLarge"
                        anchors.centerIn: parent
                        size: 36
                        lineWidth: 4
                    }
                }
            }

            Column {
                spacing: 6

                Caption { text: "Tooltip, symbols" }
                Item {
                    width: 220
                    height: 50

                    TooltipBubble {
                        objectName: "tooltipSample"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Copy to clipboard"
                    }
                }
                Row {
                    spacing: 10

                    Repeater {
                        model: ["house", "clock.arrow.circlepath", "character.book.closed", "brain.head.profile",
                            "doc.on.doc", "trash", "xmark", "no.such.symbol"]

                        SymbolIcon {
                            required property string modelData

                            name: modelData
                            pixelSize: 18
                            color: PelkoPalette.labelPrimary
                        }
                    }
                }
            }

            Column {
                spacing: 6

                Caption { text: "Inline flow (width 200)" }
                Rectangle {
                    width: 200
                    height: flow.height
                    color: "transparent"
                    border.width: 1
                    border.color: PelkoPalette.separator

                    InlineFlowLayout {
                        id: flow

                        objectName: "flow"
                        width: 200
                        // One space of the words' font between them, as in the home hint.
                        horizontalSpacing: flowMetrics.advanceWidth(" ")
                        verticalSpacing: 1

                        FontMetrics {
                            id: flowMetrics

                            font.family: Typography.family
                            font.pixelSize: 15
                        }

                        Repeater {
                            model: ["Hold", "the", "shortcut", "key", "and", "speak,", "then", "press"]

                            Text {
                                required property string modelData

                                text: modelData
                                textFormat: Text.PlainText
                                color: PelkoPalette.labelSecondary
                                font.family: Typography.family
                                font.pixelSize: 15
                            }
                        }
                        Rectangle {
                            objectName: "flowKeycap"
                            width: keycap.implicitWidth + 12
                            height: 22
                            radius: 5
                            color: PelkoPalette.controlBackground
                            border.width: 1
                            border.color: PelkoPalette.appBorder
                            baselineOffset: keycap.y + keycap.baselineOffset

                            Text {
                                id: keycap

                                anchors.centerIn: parent
                                text: "Fn"
                                textFormat: Text.PlainText
                                color: PelkoPalette.labelPrimary
                                font.family: Typography.family
                                font.pixelSize: 12
                            }
                        }
                        Text {
                            text: "again."
                            textFormat: Text.PlainText
                            color: PelkoPalette.labelSecondary
                            font.family: Typography.family
                            font.pixelSize: 15
                        }
                    }
                }
            }
        }

        Caption { text: "Sidebar rows" }
        Rectangle {
            width: 300
            height: rows.height + 16
            radius: 10
            color: Theme.dark ? PelkoPalette.controlBackground : PelkoPalette.appCardBackground

            Column {
                id: rows

                x: 10
                y: 8
                spacing: 2

                SidebarRowButton {
                    objectName: "rowHome"
                    width: 280
                    iconSystemName: "house"
                    title: "Home"
                    isSelected: true
                }
                SidebarRowButton {
                    objectName: "rowHistory"
                    width: 280
                    iconSystemName: "clock.arrow.circlepath"
                    title: "History"
                }
                SidebarRowButton {
                    objectName: "rowDictionary"
                    width: 280
                    iconSystemName: "character.book.closed"
                    title: "Dictionary"
                    accessory: Component {
                        Rectangle {
                            width: badge.implicitWidth + 10
                            height: 16
                            radius: 8
                            color: PelkoPalette.appAccentSoft

                            Text {
                                id: badge

                                anchors.centerIn: parent
                                text: "New!"
                                textFormat: Text.PlainText
                                color: PelkoPalette.appAccent
                                font.family: Typography.family
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
                SidebarRowButton {
                    objectName: "rowKnowledge"
                    width: 280
                    iconSystemName: "brain.head.profile"
                    title: "Knowledge"
                }
            }
        }
    }

    TooltipHost {}
}
