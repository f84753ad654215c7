pragma ComponentBehavior: Bound
import Lirwen.Kit
import Lirwen.Dictionary
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The sources of an import.
Dialog {
    id: dialog

    required property DictionaryPageViewModel viewModel

    objectName: "importSheet"
    modal: true
    visible: viewModel.importSheetPresented
    anchors.centerIn: Overlay.overlay
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onRejected: viewModel.closeImportSheet()
    height: Math.max(340, implicitHeight) // at least 300 points of content

    background: Rectangle {
        radius: 12
        color: PelkoPalette.windowBackground
        border.width: 1
        border.color: PelkoPalette.appBorder
    }
    Overlay.modal: Rectangle {
        color: PelkoPalette.appScrim
    }

    contentItem: ColumnLayout {
        implicitWidth: 360
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6

                Text {
                    text: "Import your dictionary"
                    textFormat: Text.PlainText
                    color: PelkoPalette.labelPrimary
                    font: Typography.headline
                }
                Text {
                    Layout.fillWidth: true
                    text: "Bring terms and replacements from a CSV file or other apps."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: PelkoPalette.labelSecondary
                    font: Typography.subheadline
                }
            }
            DictionaryIconButton {
                objectName: "importCloseButton"
                Layout.alignment: Qt.AlignTop
                implicitWidth: 20
                implicitHeight: 20
                symbol: "xmark.circle.fill"
                Accessible.name: "Close"
                onClicked: dialog.viewModel.closeImportSheet()
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10

            Repeater {
                model: dialog.viewModel.importSources

                ThirdPartyImportSourceRow {
                    required property var modelData
                    required property int index

                    objectName: "importSource" + index
                    Layout.fillWidth: true
                    title: modelData.title
                    subtitle: modelData.subtitle
                    actionLabel: modelData.actionLabel
                    onClicked: dialog.viewModel.importFromSource(index)
                }
            }
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 0
        }
    }
}
