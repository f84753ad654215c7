import Lirwen.Panel
import Lirwen.Kit
import QtQuick
import QtQuick.Layouts

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The input device stayed silent: names it and offers the microphone settings, for 12 s.
Item {
    id: banner

    property string message
    property real offeredWidth: 360

    signal selectMicrophone
    signal dismiss

    implicitWidth: card.width
    implicitHeight: card.implicitHeight

    AutoDismissBannerController {
        id: countdown

        dismissAfter: 12
        onDismissed: banner.dismiss()
    }

    RecordingPanelBannerCard {
        id: card

        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        controller: countdown
        title: "Is your microphone muted?"
        message: banner.message
        maxWidth: 400
        offeredWidth: banner.offeredWidth
        icon: SymbolIcon {
            name: "exclamationmark.circle"
            pixelSize: Typography.title2Size
            color: "#ff3b30"
        }
        footer: RowLayout {
            Item { Layout.fillWidth: true }
            RecordingHUDPrimaryButton {
                objectName: "selectMicrophoneButton"
                text: qsTr("Select microphone")
                accessibilityHint: qsTr("Opens Pelko settings to choose a microphone")
                onClicked: {
                    countdown.cancelCountdown();
                    banner.selectMicrophone();
                }
            }
        }
    }
}
