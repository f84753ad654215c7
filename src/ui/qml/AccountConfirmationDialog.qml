import Lirwen.Kit
import Lirwen.Ui
import QtQuick
import QtQuick.Controls

// A confirmation of a step that cannot be taken back. "Cancel" is the default and the
// Escape button, so a stray Return never confirms; Tab reaches the destructive button.
Dialog {
    id: dialog

    property string message
    property string confirmText
    // Where the keyboard was when the dialog opened: Qt hands it to the window on closing,
    // where Escape no longer reaches the settings card.
    property Item returnFocus: null

    signal confirmed()

    modal: true
    width: 360
    anchors.centerIn: Overlay.overlay
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onAboutToShow: returnFocus = parent ? parent.Window.activeFocusItem : null
    onOpened: cancel.forceActiveFocus()
    onClosed: if (returnFocus) returnFocus.forceActiveFocus()

    background: Rectangle {
        radius: 12
        color: Palette.windowBackground
        border.width: 1
        border.color: Palette.appBorder
    }
    Overlay.modal: Rectangle {
        color: Palette.appScrim
    }
    header: null
    contentItem: Column {
        spacing: 12

        Text {
            objectName: "confirmationTitle"
            width: parent.width
            text: dialog.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Palette.labelPrimary
            font: Typography.headline
        }
        Text {
            objectName: "confirmationMessage"
            width: parent.width
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Palette.labelSecondary
            font: Typography.subheadline
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            topPadding: 6

            AppSecondaryButton {
                id: confirm

                objectName: "confirmationConfirm"
                text: dialog.confirmText
                bordered: true
                KeyNavigation.tab: cancel
                onClicked: {
                    dialog.close();
                    dialog.confirmed();
                }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                FocusRing {}
            }
            AppPrimaryButton {
                id: cancel

                objectName: "confirmationCancel"
                text: "Cancel"
                tint: Palette.appAccent
                KeyNavigation.tab: confirm
                onClicked: dialog.reject()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                FocusRing {}
            }
        }
    }
}
