import Lirwen.Kit
import QtQuick

// The main window's pill button as the pages get it from above: a symbol and a title on the
// white 36-point pill.
Item {
    id: pill

    property string title
    property string systemImage

    signal clicked()

    implicitWidth: label.implicitWidth + 28
    implicitHeight: 36
    // Reached by Tab and pressed by Space or Return, as the window's own pill is.
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title
    Keys.onSpacePressed: pill.clicked()
    Keys.onReturnPressed: pill.clicked()

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "#ffffff"
        border.width: 1
        border.color: PelkoPalette.appBorder
    }
    Row {
        id: label

        anchors.centerIn: parent
        spacing: 5

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: pill.systemImage.length > 0
            name: pill.systemImage
            pixelSize: 14
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.title
            textFormat: Text.PlainText
            color: PelkoPalette.labelPrimary
            font: Typography.callout
        }
    }
    TapHandler {
        onTapped: pill.clicked()
    }
    HoverCursor {}
}
