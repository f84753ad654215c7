import Lirwen.Panel
import Lirwen.Kit
import QtQuick

// "No internet connection" for 6 s; also ended by a click outside the panel.
RecordingHUDPill {
    id: pill

    property real offeredWidth: 360

    signal dismiss

    objectName: "offlinePill"
    maxWidth: Math.min(760, offeredWidth)
    contentImplicitWidth: label.implicitWidth + 48

    AutoDismissBannerController {
        id: countdown

        dismissAfter: 6
        onDismissed: pill.dismiss()
    }

    Text {
        id: label

        x: 24
        width: parent.width - 48
        text: qsTr("No internet connection")
        textFormat: Text.PlainText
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
