import Lirwen.Kit
import Lirwen.Onboarding
import QtQuick
import QtQuick.Controls

// The account sheet: the sign-in screen in its sheet form in a modal of exactly 520 × 640,
// with a close button in its top-right corner. Escape and a click outside close it too.
Popup {
    id: sheet

    required property AccountSheetViewModel viewModel

    objectName: "accountSheet"
    modal: true
    focus: true
    visible: viewModel.isOpen
    width: 520
    height: 640
    padding: 0
    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: viewModel.close()

    background: Rectangle {
        objectName: "accountSheetBackground"
        radius: 12
        color: Palette.windowBackground
        border.width: 1
        border.color: Palette.appBorder
    }
    Overlay.modal: Rectangle {
        color: Palette.appScrim
    }

    contentItem: FocusScope {
        focus: true

        AuthenticationView {
            anchors.fill: parent
            anchors.bottomMargin: 40
            viewModel: sheet.viewModel.authentication
        }
        PressableButton {
            id: close

            objectName: "accountSheetClose"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 16
            width: 28
            height: 28
            text: "Close"
            focusRadius: 14
            onClicked: sheet.viewModel.close()

            background: Rectangle {
                radius: 14
                color: Qt.rgba(Palette.labelPrimary.r, Palette.labelPrimary.g, Palette.labelPrimary.b, 0.06)
            }
            contentItem: Item {
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "xmark"
                    pixelSize: 12
                    color: Palette.labelSecondary
                }
            }
        }
    }
}
