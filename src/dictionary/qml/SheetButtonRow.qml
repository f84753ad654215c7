import Lirwen.Kit
import QtQuick
import QtQuick.Layouts

// The sheets' buttons at the bottom: a flexible space, "Cancel", then the primary button.
RowLayout {
    id: buttons

    property string primaryTitle
    property bool primaryEnabled: true
    property color primaryTint: PelkoPalette.appAccent

    signal primaryClicked()
    signal cancelClicked()

    spacing: 8

    Item {
        Layout.fillWidth: true
    }
    AppSecondaryButton {
        objectName: "cancelButton"
        text: "Cancel"
        onClicked: buttons.cancelClicked()
    }
    AppPrimaryButton {
        objectName: "primaryButton"
        text: buttons.primaryTitle
        enabled: buttons.primaryEnabled
        tint: buttons.primaryTint
        onClicked: buttons.primaryClicked()
    }
}
