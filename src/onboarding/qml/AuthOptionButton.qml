import Lirwen.Kit
import QtQuick

// One way in on the sign-in screen: an icon and a text across the column in an outlined
// rounded box, a spinner at its left end while its operation runs, a hover fill, and the
// "Last used" badge over its top-right corner.
PressableButton {
    id: control

    property string symbol: ""
    property bool googleMark: false
    property bool loading: false
    property bool showsBadge: false
    property bool hoverFill: true
    property color textColor: PelkoPalette.labelPrimary

    implicitHeight: Math.max(18, label.implicitHeight) + 24
    implicitWidth: 240

    background: Rectangle {
        objectName: control.objectName + "Box"
        radius: 10
        color: control.hoverFill && control.hovered && control.enabled
            ? Qt.rgba(PelkoPalette.labelPrimary.r, PelkoPalette.labelPrimary.g, PelkoPalette.labelPrimary.b, 0.06) : "transparent"
        border.width: 1
        border.color: Qt.rgba(PelkoPalette.labelSecondary.r, PelkoPalette.labelSecondary.g, PelkoPalette.labelSecondary.b, 0.3)
    }
    contentItem: Item {
        opacity: control.enabled ? 1 : 0.5

        Row {
            anchors.centerIn: parent
            spacing: 12

            GoogleMark {
                visible: control.googleMark
                anchors.verticalCenter: parent.verticalCenter
            }
            SymbolIcon {
                visible: control.symbol !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: control.symbol
                pixelSize: 18
                color: control.textColor
            }
            Text {
                id: label

                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                textFormat: Text.PlainText
                font: Typography.body
                color: control.textColor
            }
        }
    }
    CircularLoadingView {
        objectName: control.objectName + "Spinner"
        visible: control.loading
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        size: 13
        lineWidth: 2.5
        color: PelkoPalette.labelPrimary
        accessibilityLabel: "Loading"
    }
    LastUsedBadge {
        visible: control.showsBadge
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: -6
        anchors.topMargin: -6
    }
}
