import Lirwen.Kit
import Lirwen.Onboarding
import QtQuick
import QtQuick.Controls

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The account sheet as a modal of its own, exactly 520 × 640, where no presenter shows it.
// Escape closes it too; a click outside does not, which would lose a half-filled form.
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
    closePolicy: Popup.CloseOnEscape
    onClosed: viewModel.close()

    background: Rectangle {
        objectName: "accountSheetBackground"
        radius: 12
        color: PelkoPalette.windowBackground
        border.width: 1
        border.color: PelkoPalette.appBorder
    }
    Overlay.modal: Rectangle {
        color: PelkoPalette.appScrim
    }

    // The form is made at the sheet's first opening and kept: until then the flow holds no
    // second sign-in screen.
    property bool wasOpened: false

    onAboutToShow: wasOpened = true

    contentItem: Loader {
        focus: true
        active: sheet.wasOpened
        sourceComponent: AccountSheetContent {
            focus: true
            viewModel: sheet.viewModel
        }
    }
}
