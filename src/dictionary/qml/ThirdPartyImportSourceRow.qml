import Lirwen.Kit
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T

// One source of the import sheet; a click anywhere on it runs the source.
T.Button {
    id: row

    property string title
    property string subtitle
    property string actionLabel

    implicitWidth: 320
    implicitHeight: contentItem.implicitHeight + 24
    padding: 0
    hoverEnabled: true
    Accessible.name: title + ", " + actionLabel.toLowerCase()
    Accessible.description: subtitle

    background: Rectangle {
        objectName: "sourceFill"
        radius: 10
        color: row.hovered ? "#f5f5f5" : "#ffffff"
        border.width: 1
        border.color: PelkoPalette.appBorder

        Behavior on color {
            ColorAnimation {
                duration: 150
                easing.type: Easing.InOutQuad
            }
        }
    }
    contentItem: Item {
        implicitHeight: Math.max(texts.implicitHeight, action.height)

        ColumnLayout {
            id: texts

            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.right: action.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Text {
                text: row.title
                textFormat: Text.PlainText
                color: PelkoPalette.labelPrimary
                font.family: Typography.family
                font.pixelSize: Typography.bodySize
                font.weight: Font.Medium
            }
            Text {
                Layout.fillWidth: true
                visible: row.subtitle.length > 0
                text: row.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: PelkoPalette.labelSecondary
                font: Typography.caption
            }
        }
        Row {
            id: action

            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: row.actionLabel
                textFormat: Text.PlainText
                color: PelkoPalette.labelSecondary
                font: Typography.callout
            }
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.right"
                pixelSize: 14
                color: PelkoPalette.labelSecondary
            }
        }
    }

    HoverCursor {}
    FocusRing {
        cornerRadius: 10
    }
}
