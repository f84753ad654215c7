import Lirwen.Kit
import QtQuick

// The body of the program's own alert window: the confirmation of the pages, in a window
// of its own. "Cancel" has the keyboard; Escape answers as it does.
Rectangle {
    id: view

    required property string title
    required property string message
    required property string confirmText
    property string cancelText: "Cancel"

    signal answered(bool confirmed)

    implicitWidth: 360
    implicitHeight: panel.implicitHeight + 40
    color: PelkoPalette.windowBackground
    Accessible.role: Accessible.Dialog
    Accessible.name: title
    Keys.onEscapePressed: view.answered(false)
    Component.onCompleted: panel.cancelButton.forceActiveFocus()

    ConfirmationPanel {
        id: panel

        x: 20
        y: 20
        width: parent.width - 40
        title: view.title
        message: view.message
        confirmText: view.confirmText
        cancelText: view.cancelText
        onConfirmed: view.answered(true)
        onCancelled: view.answered(false)
    }
}
