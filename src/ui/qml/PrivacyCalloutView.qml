import Lirwen.Kit
import Lirwen.Ui
import QtQuick
import QtQuick.Templates as T

// The history page's note that dictations stay on this machine; the close button reports
// `dismissed` and the page remembers it.
Rectangle {
    id: callout

    signal dismissed()

    implicitHeight: Math.max(texts.implicitHeight, 22) + 24
    radius: 14
    color: PelkoPalette.appPageBackground

    SymbolIcon {
        id: shield

        objectName: "calloutShield"
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: "lock.shield"
        pixelSize: 16
        color: PelkoPalette.appAccent
    }
    Column {
        id: texts

        anchors.left: shield.right
        anchors.leftMargin: 12
        anchors.right: close.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            width: parent.width
            text: "Your dictation history is stored locally"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: PelkoPalette.labelPrimary
            font.family: Typography.family
            font.pixelSize: Typography.subheadlineSize
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "calloutBody"
            width: parent.width
            text: "Dictations aren't stored on any server - only you can access them."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: PelkoPalette.labelSecondary
            font: Typography.subheadline
        }
    }
    T.Button {
        id: close

        objectName: "dismissPrivacyNotice"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        padding: 0
        focusPolicy: Qt.StrongFocus
        Accessible.name: "Dismiss privacy notice"
        onClicked: callout.dismissed()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()

        contentItem: Item {
            SymbolIcon {
                anchors.centerIn: parent
                name: "xmark"
                pixelSize: 11
                color: PelkoPalette.labelSecondary
            }
        }
        background: Item {}

        FocusRing {
            cornerRadius: 4
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
