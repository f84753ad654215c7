pragma ComponentBehavior: Bound
import Lirwen.Kit
import QtQuick
import QtQuick.Layouts
import Lirwen.Onboarding

// One permission card: its title (the success title and a green check once granted) and, while
// it is the one to act on, the explanation, the action button and the settings warning.
Rectangle {
    id: row

    required property PermissionStepRowModel model

    implicitWidth: 500
    implicitHeight: content.implicitHeight + 40
    radius: 12
    color: PelkoPalette.color("#f5f5f5")
    border.width: 1
    border.color: PelkoPalette.color("#000000", 0.08)
    opacity: model.isGranted || model.isActive ? 1 : 0.5

    ColumnLayout {
        id: content

        x: 20
        y: 20
        width: row.width - 40
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 16

            Text {
                objectName: "rowTitle"
                Layout.fillWidth: true
                text: row.model.shownTitle
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: PelkoPalette.labelPrimary
                font.family: Typography.family
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            SymbolIcon {
                objectName: "grantedCheck"
                visible: row.model.isGranted
                name: "checkmark.circle.fill"
                pixelSize: 18
                color: PelkoPalette.systemGreen
            }
        }
        Text {
            objectName: "rowSubtitle"
            Layout.fillWidth: true
            visible: row.model.isActive && !row.model.isGranted
            text: row.model.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: PelkoPalette.labelSecondary
            font.family: Typography.family
            font.pixelSize: 16
        }
        RowLayout {
            Layout.fillWidth: true
            visible: row.model.isActive && !row.model.isGranted
            spacing: 12

            ActionButton {
                id: action

                visible: row.model.showsAction
            }
            RowLayout {
                objectName: "settingsWarning"
                visible: row.model.needsSystemSettings
                spacing: 6
                Accessible.role: Accessible.StaticText
                Accessible.name: "Please enable this permission in your desktop's settings"

                SymbolIcon {
                    name: "exclamationmark.triangle.fill"
                    pixelSize: 14
                    color: PelkoPalette.systemYellow
                    Accessible.ignored: true
                }
                Text {
                    Layout.fillWidth: true
                    text: "Please enable it to continue"
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: PelkoPalette.systemYellow
                    font.family: Typography.family
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    Accessible.ignored: true
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
        Text {
            objectName: "settingsHint"
            Layout.fillWidth: true
            visible: row.model.isActive && !row.model.isGranted && text !== ""
            text: row.model.settingsHint
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: PelkoPalette.labelSecondary
            font.family: Typography.family
            font.pixelSize: 13
        }
    }

    component ActionButton: PressableButton {
        objectName: "rowAction"
        enabled: !row.model.isLoading
        text: row.model.actionTitle
        focusRadius: 8
        implicitWidth: Math.max(80, actionLabel.implicitWidth + 40)
        implicitHeight: actionLabel.implicitHeight + 16
        onClicked: row.model.click()

        background: Rectangle {
            radius: 8
            color: PelkoPalette.labelPrimary
        }
        contentItem: Item {
            implicitWidth: actionLabel.implicitWidth + (spinner.visible ? spinner.width + 8 : 0)
            implicitHeight: actionLabel.implicitHeight

            Row {
                anchors.centerIn: parent
                spacing: 8

                Text {
                    id: actionLabel

                    text: row.model.actionTitle
                    textFormat: Text.PlainText
                    color: PelkoPalette.windowBackground
                    font.family: Typography.family
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                CircularLoadingView {
                    id: spinner

                    objectName: row.objectName + "_spinner"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.model.isLoading
                    size: 13
                    lineWidth: 2
                    color: PelkoPalette.windowBackground
                }
            }
        }
    }
}
