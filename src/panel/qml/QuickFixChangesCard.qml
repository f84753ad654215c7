import Lirwen.Panel
import Lirwen.Kit
import QtQuick

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The last quick fix's word diff in the panel's banner card, for 8 s: a text as high as it
// needs, scrolling inside 260 points when longer.
Item {
    id: card

    // Rich text made in C++ from escaped segments.
    property string changesText
    property real offeredWidth: 360

    signal dismiss

    objectName: "changesCard"
    implicitWidth: banner.implicitWidth
    implicitHeight: banner.implicitHeight

    AutoDismissBannerController {
        id: countdown

        dismissAfter: 8
        onDismissed: card.dismiss()
    }

    RecordingPanelBannerCard {
        id: banner

        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        controller: countdown
        title: "Quick fixed"
        message: ""
        maxWidth: 360
        offeredWidth: card.offeredWidth
        icon: SymbolIcon {
            name: "checkmark.circle.fill"
            pixelSize: Typography.title3Size
            color: "#34c759"
        }
        footer: Flickable {
            id: scroller

            objectName: "changesScroller"
            implicitHeight: Math.min(diffText.implicitHeight, 260)
            contentWidth: width
            contentHeight: diffText.implicitHeight
            clip: true
            boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds

            Text {
                id: diffText

                objectName: "changesText"
                width: scroller.width
                text: card.changesText
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Qt.rgba(1, 1, 1, 0.72)
                font.family: Typography.family
                font.pixelSize: Typography.calloutSize
            }

            Rectangle {
                objectName: "changesScrollIndicator"
                visible: scroller.contentHeight > scroller.height
                x: scroller.width - 3
                y: scroller.contentY + scroller.visibleArea.yPosition * scroller.height
                width: 3
                height: scroller.visibleArea.heightRatio * scroller.height
                radius: 1.5
                color: Qt.rgba(1, 1, 1, 0.35)
            }
        }
    }
}
