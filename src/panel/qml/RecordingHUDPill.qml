import Lirwen.Kit
import QtQuick

// The capsule chrome of the panel's one-line notices. The content brings its own horizontal
// padding; the pill adds 8 above and below and never grows beyond maxWidth.
Item {
    id: pill

    property color borderColor: Qt.rgba(1, 1, 1, 0.14)
    property real borderWidth: 1.5
    property real maxWidth: 300
    default property alias content: holder.data
    // The content's width when unconstrained; the pill wraps it to maxWidth.
    property real contentImplicitWidth: 0

    implicitWidth: Math.min(contentImplicitWidth, maxWidth)
    implicitHeight: holder.childrenRect.height + 16

    Shadow {
        anchors.fill: parent
        anchors.margins: -margin
        color: Qt.rgba(0, 0, 0, 0.15)
        radius: 8
        cornerRadius: pill.height / 2
        offsetY: 4
    }

    Rectangle {
        objectName: "pillBackground"
        anchors.fill: parent
        radius: height / 2
        color: PelkoPalette.appPanelDark
        border.width: pill.borderWidth
        border.color: pill.borderColor
    }

    Item {
        id: holder

        x: 0
        y: 8
        width: pill.width
    }
}
