import Lirwen.Kit
import Lirwen.Onboarding
import QtQuick

// What the account sheet shows, 520 × 640: the sign-in screen in its sheet form with a close
// button in its top-right corner. `closed` says the sheet's model closed (the close button, or
// the user became signed in), for a presenter that is not the model's own popup.
FocusScope {
    id: content

    required property AccountSheetViewModel viewModel

    signal closed

    implicitWidth: 520
    implicitHeight: 640

    Connections {
        target: content.viewModel
        function onIsOpenChanged() {
            if (!content.viewModel.isOpen)
                content.closed();
        }
    }

    AuthenticationView {
        anchors.fill: parent
        anchors.bottomMargin: 40
        viewModel: content.viewModel.authentication
    }
    PressableButton {
        objectName: "accountSheetClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        width: 28
        height: 28
        text: "Close"
        focusRadius: 14
        onClicked: content.viewModel.close()

        background: Rectangle {
            radius: 14
            color: Qt.rgba(PelkoPalette.labelPrimary.r, PelkoPalette.labelPrimary.g, PelkoPalette.labelPrimary.b, 0.06)
        }
        contentItem: Item {
            SymbolIcon {
                anchors.centerIn: parent
                name: "xmark"
                pixelSize: 12
                color: PelkoPalette.labelSecondary
            }
        }
    }
}
