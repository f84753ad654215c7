import Lirwen.Kit
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lirwen.Shortcuts

// "Update related shortcuts?": the dictation row's offer to store the recommended assistant
// and open-chat shortcuts. It takes the keyboard while it is up: Escape is "Not Now", Return
// the button the keyboard is on, else "Use recommended".
Dialog {
    id: dialog

    required property ShortcutRowModel model

    function answer() {
        if (notNow.activeFocus)
            model.dismissRecommendedPairingAlert();
        else
            model.useRecommended();
    }

    objectName: "pairingAlert"
    modal: true
    visible: model.showingRecommendedPairingAlert
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 340
    padding: 20
    focus: true
    closePolicy: Popup.CloseOnEscape
    onRejected: model.dismissRecommendedPairingAlert()
    // However it closed, the row knows, so the next offer opens it again.
    onClosed: if (model.showingRecommendedPairingAlert) model.dismissRecommendedPairingAlert()
    // After the picker that brought it up has handed the keyboard on.
    // Qt 6.4's qmllint takes Qt.callLater for a QJSValue property, not a method.
    onOpened: Qt.callLater(() => { // qmllint disable type
        if (dialog.opened)
            content.forceActiveFocus(Qt.PopupFocusReason);
    })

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
        id: content

        objectName: "pairingAlertContent"
        implicitWidth: 300
        spacing: 8
        focus: true
        // Return answers with the button the keyboard is on, else with the default one.
        Keys.onReturnPressed: dialog.answer()
        Keys.onEnterPressed: dialog.answer()

        Text {
            Layout.fillWidth: true
            text: "Update related shortcuts?"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: PelkoPalette.labelPrimary
            font: Typography.headline
        }
        Text {
            Layout.fillWidth: true
            text: "Assistant mode and Open chat have recommended shortcuts that work well with your dictation key. Apply them now?"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: PelkoPalette.labelPrimary
            font: Typography.subheadline
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 8

            AppSecondaryButton {
                id: notNow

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
