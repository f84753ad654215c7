import Lirwen.Kit
import QtQuick

// The body of a confirmation, shared by the dialog over a page and the program's own alert
// window: its title, its message, the destructive button and "Cancel". "Cancel" takes the
// keyboard first, so a stray Return never confirms; Tab reaches the destructive button.
Item {
    id: panel

    property string title
    property string message
    property string confirmText
    property string cancelText: "Cancel"
    readonly property Item cancelButton: cancel

    signal confirmed()
    signal cancelled()

    implicitWidth: 320
    implicitHeight: column.implicitHeight

    Column {
        id: column

        width: panel.width
        spacing: 12

        Text {
            objectName: "confirmationTitle"
            width: column.width
            text: panel.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: PelkoPalette.labelPrimary
            font: Typography.headline
        }
        Text {
            objectName: "confirmationMessage"
            width: column.width
            text: panel.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: PelkoPalette.labelSecondary
            font: Typography.subheadline
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            topPadding: 6

            AppSecondaryButton {
                id: confirm

                objectName: "confirmationConfirm"
                text: panel.confirmText
                bordered: true
                KeyNavigation.tab: cancel
                onClicked: panel.confirmed()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
            AppPrimaryButton {
                id: cancel

                objectName: "confirmationCancel"
                text: panel.cancelText
                tint: PelkoPalette.appAccent
                KeyNavigation.tab: confirm
                onClicked: panel.cancelled()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }
    }
}
