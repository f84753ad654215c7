import Lirwen.Panel
import Lirwen.Kit
import QtQuick
import QtQuick.Layouts

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// A breaking change needs an update: the button asks the updater, for 8 s.
Item {
    id: banner

    property real offeredWidth: 360

    signal update
    signal dismiss

    implicitWidth: card.width
    implicitHeight: card.implicitHeight

    AutoDismissBannerController {
        id: countdown

        dismissAfter: 8
        onDismissed: banner.dismiss()
    }

    RecordingPanelBannerCard {
        id: card

        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        controller: countdown
        title: "Update required"
        message: "A breaking change requires an update. Please update Pelko to continue using it."
        maxWidth: 400
        offeredWidth: banner.offeredWidth
        icon: SymbolIcon {
            name: "arrow.down.circle.fill"
            pixelSize: Typography.title2Size
            color: "#ff9500"
        }
        footer: RecordingHUDPrimaryButton {
            objectName: "updateButton"
            text: qsTr("Update")
            accessibilityHint: qsTr("Opens the app updater")
            onClicked: {
                countdown.cancelCountdown();
                banner.update();
            }
        }
    }
}
