import Lirwen.Kit
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lirwen.Shortcuts

// "Update related shortcuts?": the dictation row's offer to store the recommended assistant
// and open-chat shortcuts.
Dialog {
    id: dialog

    required property ShortcutRowModel model

    objectName: "pairingAlert"
    modal: true
    visible: model.showingRecommendedPairingAlert
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 340
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onRejected: model.dismissRecommendedPairingAlert()

    background: Rectangle {
        radius: 12
        color: Palette.windowBackground
        border.width: 1
        border.color: Palette.appBorder
    }
    Overlay.modal: Rectangle {
        color: Palette.appScrim
    }

    contentItem: ColumnLayout {
        implicitWidth: 300
        spacing: 8

        Text {
            Layout.fillWidth: true
            text: "Update related shortcuts?"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: Palette.labelPrimary
            font: Typography.headline
        }
        Text {
            Layout.fillWidth: true
            text: "Assistant mode and Open chat have recommended shortcuts that work well with your dictation key. Apply them now?"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Palette.labelPrimary
            font: Typography.subheadline
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 8

            AppSecondaryButton {
                objectName: "notNow"
                Layout.fillWidth: true
                text: "Not Now"
                onClicked: dialog.model.dismissRecommendedPairingAlert()
            }
            AppPrimaryButton {
                objectName: "useRecommended"
                Layout.fillWidth: true
                text: "Use recommended"
                onClicked: dialog.model.useRecommended()
            }
        }
    }
}
