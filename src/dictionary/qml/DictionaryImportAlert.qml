import Lirwen.Kit
import Lirwen.Dictionary
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// How an import went, with one "OK".
Dialog {
    id: dialog

    required property DictionaryPageViewModel viewModel

    objectName: "importAlert"
    modal: true
    visible: viewModel.alertPresented
    anchors.centerIn: Overlay.overlay
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onRejected: viewModel.dismissAlert()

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
        implicitWidth: 300
        spacing: 8

        Text {
            objectName: "alertTitle"
            Layout.fillWidth: true
            text: dialog.viewModel.alertTitle
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: PelkoPalette.labelPrimary
            font: Typography.headline
        }
        Text {
            objectName: "alertMessage"
            Layout.fillWidth: true
            text: dialog.viewModel.alertMessage
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: PelkoPalette.labelPrimary
            font: Typography.subheadline
        }
        AppPrimaryButton {
            objectName: "alertOK"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: "OK"
            focus: true
            onClicked: dialog.viewModel.dismissAlert()
            Keys.onReturnPressed: dialog.viewModel.dismissAlert()
        }
    }
}
