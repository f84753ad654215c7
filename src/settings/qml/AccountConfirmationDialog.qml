import Lirwen.Kit
import Lirwen.Settings
import QtQuick
import QtQuick.Controls

// A confirmation of a step that cannot be taken back, over the page. "Cancel" is the default
// and the Escape button.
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
    // contentItem is an Item to qmllint; this dialog's content item has the cancel button.
    onOpened: contentItem.cancelButton.forceActiveFocus() // qmllint disable type
    onClosed: if (returnFocus) returnFocus.forceActiveFocus()

    background: Rectangle {
        radius: 12
        color: PelkoPalette.windowBackground
        border.width: 1
        border.color: PelkoPalette.appBorder
    }
    Overlay.modal: Rectangle {
        color: PelkoPalette.appScrim
    }
    header: null
    contentItem: ConfirmationPanel {
        title: dialog.title
        message: dialog.message
        confirmText: dialog.confirmText
        onConfirmed: {
            dialog.close();
            dialog.confirmed();
        }
        onCancelled: dialog.reject()
    }
}
