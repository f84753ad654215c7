pragma ComponentBehavior: Bound
import Lirwen.Kit
import QtQuick
import QtQuick.Layouts
import Lirwen.Settings

// The supported browsers installed, each with its permission and the step that fits it.
ColumnLayout {
    id: section

    required property WebsiteDetectionSectionModel model
    property QtObject iconCache: null

    spacing: 8
    Component.onCompleted: model.appeared()
    Component.onDestruction: model.disappeared()

    Text {
        Layout.fillWidth: true
        text: "Enable website detection per browser by enabling the browser's automation permission."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: Typography.caption
        color: PelkoPalette.labelSecondary
    }
    Text {
        objectName: "noBrowsers"
        // Qt 6.4's qmllint knows no type for a QList<QObject *> property.
        visible: section.model.rows.length === 0 // qmllint disable type
        text: "No supported browsers detected."
        textFormat: Text.PlainText
        font: Typography.caption
        color: PelkoPalette.labelSecondary
    }
    SettingsDivider {
        // Qt 6.4's qmllint knows no type for a QList<QObject *> property.
        visible: section.model.rows.length > 0 // qmllint disable type
    }
    Repeater {
        // Qt 6.4's qmllint knows no type for a QList<QObject *> property.
        model: section.model.rows // qmllint disable type

        RowLayout {
            id: row

            required property WebsiteDetectionRowModel modelData

            objectName: "browser_" + modelData.bundleId
            Layout.fillWidth: true
            spacing: 10

            Item {
                implicitWidth: 18
                implicitHeight: 18
                clip: true

                SourceIconView {
                    anchors.fill: parent
                    size: 18
                    hasSource: true
                    appBundleId: row.modelData.bundleId
                    iconCache: section.iconCache
                }
            }
            Text {
                text: row.modelData.appName
                textFormat: Text.PlainText
                font: Typography.body
                color: PelkoPalette.labelPrimary
            }
            EnabledBadge {
                visible: row.modelData.status === "authorized"
            }
            EnabledBadge {
                objectName: "refusedBadge"
                visible: row.modelData.status === "denied"
                text: "Not allowed"
                tint: PelkoPalette.systemOrange
                symbol: "exclamationmark.triangle.fill"
            }
            Item {
                Layout.fillWidth: true
            }
            AppSecondaryButton {
                objectName: "enableButton"
                visible: row.modelData.status === "notDetermined"
                text: row.modelData.isLoading ? "Enable  " : "Enable"
                enabled: !row.modelData.isLoading
                onClicked: row.modelData.performAction()

                CircularLoadingView {
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.modelData.isLoading
                    size: 10
                    color: PelkoPalette.labelSecondary
                }
            }
            OpenSettingsButton {
                objectName: "settingsButton"
                visible: row.modelData.status !== "notDetermined" && row.modelData.canOpenSettings
                text: row.modelData.actionText
                enabled: !row.modelData.isLoading
                onClicked: row.modelData.performAction()
            }
        }
    }
    // Where no settings page can be opened for it, a refused browser says what to do instead.
    Repeater {
        // Qt 6.4's qmllint knows no type for a QList<QObject *> property.
        model: section.model.rows // qmllint disable type

        Text {
            required property WebsiteDetectionRowModel modelData

            objectName: "refusedHint_" + modelData.bundleId
            Layout.fillWidth: true
            visible: text.length > 0
            text: modelData.refusedHint
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Typography.caption
            color: PelkoPalette.labelSecondary
        }
    }
}
