import Lirwen.Panel
import Lirwen.Kit
import QtQuick
import QtQuick.Layouts

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// Words learned from the user's corrections: "Undo" removes them, "Cool!" dismisses; 6 s.
// The panel gets no keys, so "Cool!" only looks like the default button.
Item {
    id: banner

    property string title
    property string message
    property real offeredWidth: 360

    signal undo
    signal dismiss

    implicitWidth: card.width
    implicitHeight: card.implicitHeight

    AutoDismissBannerController {
        id: countdown

        dismissAfter: 6
        onDismissed: banner.dismiss()
    }

    RecordingPanelBannerCard {
        id: card

        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        controller: countdown
        title: banner.title
        message: banner.message
        messageLineLimit: 3
        maxWidth: 400
        offeredWidth: banner.offeredWidth
        icon: SymbolIcon {
            name: "sparkles"
            pixelSize: Typography.title2Size
            color: "#ffcc00"
        }
        footer: RowLayout {
            spacing: 10

            Item { Layout.fillWidth: true }
            RecordingHUDSecondaryButton {
                objectName: "undoButton"
                text: qsTr("Undo")
                accessibilityHint: qsTr("Remove these words from your dictionary.")
                onClicked: banner.undo()
            }
            RecordingHUDPrimaryButton {
                objectName: "coolButton"
                text: qsTr("Cool!")
                onClicked: countdown.dismissNow()
            }
        }
    }
}
