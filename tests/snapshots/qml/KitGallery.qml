import Lirwen.Kit
import QtQuick

// Every piece of the kit once, in its states, to be looked at in both appearances.
Item {
    id: gallery

    component Caption: Text {
        textFormat: Text.PlainText
        color: Palette.labelSecondary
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
            border.color: Palette.appBorder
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
                color: Palette.labelPrimary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Pelko kit"
                textFormat: Text.PlainText
                color: Palette.labelPrimary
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
            AppPrimaryButton { objectName: "primaryDestructive"; text: "Delete"; tint: Palette.systemRed }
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

            Swatch { name: "appPageBackground"; swatchColor: Palette.appPageBackground }
            Swatch { name: "appCardBackground"; swatchColor: Palette.appCardBackground }
            Swatch { name: "appSurface"; swatchColor: Palette.appSurface }
            Swatch { name: "appMutedFill"; swatchColor: Palette.appMutedFill }
            Swatch { name: "appHoverFill"; swatchColor: Palette.appHoverFill }
            Swatch { name: "appSelectedFill"; swatchColor: Palette.appSelectedFill }
            Swatch { name: "appBorder"; swatchColor: Palette.appBorder }
            Swatch { name: "appScrim"; swatchColor: Palette.appScrim }
            Swatch { name: "appShadow"; swatchColor: Palette.appShadow }
            Swatch { name: "appAccentSoft"; swatchColor: Palette.appAccentSoft }
            Swatch { name: "appAccentWash"; swatchColor: Palette.appAccentWash }
            Swatch { name: "appAccent"; swatchColor: Palette.appAccent }
            Swatch { name: "appPanelDark"; swatchColor: Palette.appPanelDark }
            Swatch { name: "labelPrimary"; swatchColor: Palette.labelPrimary }
            Swatch { name: "labelSecondary"; swatchColor: Palette.labelSecondary }
            Swatch { name: "labelTertiary"; swatchColor: Palette.labelTertiary }
            Swatch { name: "windowBackground"; swatchColor: Palette.windowBackground }
            Swatch { name: "controlBackground"; swatchColor: Palette.controlBackground }
            Swatch { name: "separator"; swatchColor: Palette.separator }
            Swatch { name: "systemRed"; swatchColor: Palette.systemRed }
            Swatch { name: "systemOrange"; swatchColor: Palette.systemOrange }
            Swatch { name: "systemYellow"; swatchColor: Palette.systemYellow }
            Swatch { name: "systemGreen"; swatchColor: Palette.systemGreen }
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
                    color: Palette.appPanelDark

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
                            color: Palette.labelPrimary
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
                    border.color: Palette.separator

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
                                color: Palette.labelSecondary
                                font.family: Typography.family
                                font.pixelSize: 15
                            }
                        }
                        Rectangle {
                            objectName: "flowKeycap"
                            width: keycap.implicitWidth + 12
                            height: 22
                            radius: 5
                            color: Palette.controlBackground
                            border.width: 1
                            border.color: Palette.appBorder
                            baselineOffset: keycap.y + keycap.baselineOffset

                            Text {
                                id: keycap

                                anchors.centerIn: parent
                                text: "Fn"
                                textFormat: Text.PlainText
                                color: Palette.labelPrimary
                                font.family: Typography.family
                                font.pixelSize: 12
                            }
                        }
                        Text {
                            text: "again."
                            textFormat: Text.PlainText
                            color: Palette.labelSecondary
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
            color: Theme.dark ? Palette.controlBackground : Palette.appCardBackground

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
                            color: Palette.appAccentSoft

                            Text {
                                id: badge

                                anchors.centerIn: parent
                                text: "New!"
                                textFormat: Text.PlainText
                                color: Palette.appAccent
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
