import Lirwen.Panel
import Lirwen.Kit
import QtQuick

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// An error: the hold-down hint as a small pill for 3 s, any other message as the card
// "Something's not right" for 6 s.
Item {
    id: banner

    property string message
    property bool isHoldDownHint: false
    property real offeredWidth: 360

    signal dismiss

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    AutoDismissBannerController {
        id: countdown

        dismissAfter: banner.isHoldDownHint ? 3 : 6
        onDismissed: banner.dismiss()
    }

    Loader {
        id: loader

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        sourceComponent: banner.isHoldDownHint ? hintPill : fullCard
    }

    Component {
        id: fullCard

        RecordingPanelBannerCard {
            controller: countdown
            title: "Something's not right"
            message: banner.message
            maxWidth: 760
            offeredWidth: banner.offeredWidth
            icon: SymbolIcon {
                name: "xmark.circle.fill"
                pixelSize: Typography.title2Size
                color: "#ff3b30"
            }
        }
    }

    Component {
        id: hintPill

        RecordingHUDPill {
            objectName: "holdDownHintPill"
            maxWidth: Math.min(760, banner.offeredWidth)
            contentImplicitWidth: hintText.implicitWidth + 48

            Text {
                id: hintText

                objectName: "holdDownHintText"
                x: 24
                width: parent.width - 48
                text: banner.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Qt.rgba(1, 1, 1, 0.92)
                font.family: Typography.family
                font.pixelSize: Typography.calloutSize
                font.weight: Font.Medium
            }

            AutoDismissCountdown {
                controller: countdown
            }
        }
    }
}
