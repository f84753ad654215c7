pragma ComponentBehavior: Bound
import Lirwen.Kit
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lirwen.Settings

// The Connectors settings page: the outside accounts the assistant may act on, grouped,
// with their link status, a Connect button each and a refresh.
Item {
    id: page

    required property ConnectorsSettingsViewModel model

    Component.onCompleted: model.appeared()
    Component.onDestruction: model.disappeared()

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            x: 20
            y: 20
            width: page.width - 40
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    SettingsPageTitle {
                        text: "Connectors"
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Connect the apps Pelko can use to help with email, calendar, and future workspace actions."
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font: Typography.callout
                        color: PelkoPalette.labelSecondary
                    }
                }
                AppSecondaryButton {
                    objectName: "refreshButton"
                    Layout.alignment: Qt.AlignTop
                    text: "Refresh"
                    symbol: "arrow.clockwise"
                    enabled: !page.model.isLoading
                    opacity: enabled ? 1 : 0.5
                    onClicked: page.model.refresh()
                }
            }
            Repeater {
                model: page.model.groups

                Rectangle {
                    id: card

                    required property var modelData

                    Layout.fillWidth: true
                    implicitHeight: cardColumn.implicitHeight
                    radius: 12
                    color: "#f5f5f5"

                    ColumnLayout {
                        id: cardColumn

                        x: 18
                        width: parent.width - 36
                        spacing: 0

                        Text {
                            Layout.topMargin: 14
                            Layout.bottomMargin: 2
                            Layout.leftMargin: 18
                            Layout.rightMargin: 18
                            text: card.modelData.title.toUpperCase()
                            textFormat: Text.PlainText
                            font.family: Typography.family
                            font.pixelSize: Typography.captionSize
                            font.weight: Font.DemiBold
                            color: PelkoPalette.labelSecondary
                        }
                        Repeater {
                            model: card.modelData.providers

                            Column {
                                id: providerRow

                                required property var modelData
                                required property int index
                                readonly property bool connecting: page.model.connectingProvider === modelData.provider

                                objectName: "row_" + modelData.provider
                                Layout.fillWidth: true
                                topPadding: 14

                                RowLayout {
                                    width: parent.width
                                    spacing: 12

                                    Item {
                                        implicitWidth: 28
                                        implicitHeight: 22

                                        SymbolIcon {
                                            anchors.centerIn: parent
                                            name: providerRow.modelData.symbol
                                            pixelSize: 18
                                            color: PelkoPalette.labelSecondary
                                        }
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 3

                                        Text {
                                            text: providerRow.modelData.name
                                            textFormat: Text.PlainText
                                            font: Typography.body
                                            color: PelkoPalette.labelPrimary
                                        }
                                        Text {
                                            Layout.fillWidth: true
                                            text: providerRow.modelData.description
                                            textFormat: Text.PlainText
                                            wrapMode: Text.WordWrap
                                            font: Typography.caption
                                            color: PelkoPalette.labelSecondary
                                        }
                                    }
                                    Rectangle {
                                        readonly property color tint: providerRow.modelData.connected
                                            ? PelkoPalette.systemGreen : PelkoPalette.labelSecondary

                                        objectName: "statusPill"
                                        implicitWidth: pill.implicitWidth + 16
                                        implicitHeight: pill.implicitHeight + 8
                                        radius: height / 2
                                        color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)

                                        Text {
                                            id: pill

                                            anchors.centerIn: parent
                                            text: providerRow.modelData.connected ? "Connected" : "Not connected"
                                            textFormat: Text.PlainText
                                            font.family: Typography.family
                                            font.pixelSize: Typography.captionSize
                                            font.weight: Font.DemiBold
                                            color: parent.tint
                                        }
                                    }
                                    AppSecondaryButton {
                                        objectName: "connectButton"
                                        // The label at least 76 wide, inside the button's 14-point sides.
                                        Layout.minimumWidth: 76 + 28
                                        text: providerRow.connecting ? ""
                                            : providerRow.modelData.connected ? "Reconnect" : "Connect"
                                        Accessible.name: providerRow.connecting ? "Loading"
                                            : (text + " " + providerRow.modelData.name)
                                        enabled: page.model.connectingProvider === ""
                                        opacity: enabled || providerRow.connecting ? 1 : 0.5
                                        onClicked: page.model.connectProvider(providerRow.modelData.provider)

                                        CircularLoadingView {
                                            objectName: "connectSpinner"
                                            anchors.centerIn: parent
                                            visible: providerRow.connecting
                                            size: 14
                                            color: PelkoPalette.labelSecondary
                                        }
                                    }
                                }
                                Item {
                                    width: parent.width
                                    height: 14
                                }
                                Rectangle {
                                    // Under the text, not the icon.
                                    x: 40
                                    width: parent.width - 40
                                    height: 1
                                    visible: providerRow.index < card.modelData.providers.length - 1
                                    color: PelkoPalette.separator
                                }
                            }
                        }
                    }
                }
            }
            RowLayout {
                visible: page.model.isLoading
                spacing: 4

                SymbolIcon {
                    name: "arrow.triangle.2.circlepath"
                    pixelSize: Typography.captionSize
                    color: PelkoPalette.labelSecondary
                }
                Text {
                    text: "Refreshing connectors..."
                    textFormat: Text.PlainText
                    font: Typography.caption
                    color: PelkoPalette.labelSecondary
                }
            }
            Text {
                objectName: "successMessage"
                Layout.fillWidth: true
                visible: text !== ""
                text: page.model.successMessage
                Accessible.name: text
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Typography.caption
                color: PelkoPalette.labelSecondary
            }
            Text {
                objectName: "errorMessage"
                Layout.fillWidth: true
                visible: text !== ""
                text: page.model.errorMessage
                Accessible.name: text
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Typography.caption
                color: PelkoPalette.systemRed
            }
        }
    }
}
