import Lirwen.Kit
import Lirwen.Ui
import QtQuick

// The notice that this version is below the backend's minimum: the message wraps, the Update
// button keeps its size at the trailing end.
Rectangle {
    id: banner

    signal update()

    implicitHeight: Math.max(message.implicitHeight, button.implicitHeight, icon.implicitHeight) + 24
    radius: 12
    color: PelkoPalette.controlBackground
    border.width: 1
    border.color: PelkoPalette.appBorder

    Shadow {
        anchors.fill: parent
        anchors.margins: -margin
        z: -1
        cornerRadius: 12
        radius: 10
        offsetY: 4
        color: PelkoPalette.appShadow
    }
    SymbolIcon {
        id: icon

        objectName: "bannerIcon"
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: "exclamationmark.triangle.fill"
        pixelSize: Typography.title3Size
        color: PelkoPalette.systemOrange
    }
    Text {
        id: message

        objectName: "bannerMessage"
        anchors.left: icon.right
        anchors.leftMargin: 14
        anchors.right: button.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: "A breaking change requires an update. Please update Pelko to continue using it."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: PelkoPalette.labelPrimary
        font: Typography.subheadline
    }
    AppPrimaryButton {
        id: button

        objectName: "bannerUpdate"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: "Update"
        tint: PelkoPalette.appAccent
        onClicked: banner.update()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
    }
}
