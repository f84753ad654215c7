import Lirwen.Kit
import QtQuick
import QtQuick.Layouts

// The frame of a demo application: a grey header band with the logo tile, the name and what
// the host puts at its trailing end, then the card's content; it fills what its host gives it.
Item {
    id: card

    // "SlackLogo" or "GmailLogo": our own simple artwork, drawn here.
    property string imageName
    property string title
    default property alias content: body.data
    // Centred on the title's line; a control taller than the line reaches into the band's padding.
    property alias headerTrailing: trailing.data

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        radius: 16
        color: PelkoPalette.color("#000000", 0.07)
    }
    Rectangle {
        id: frame

        anchors.fill: parent
        radius: 16
        color: PelkoPalette.textBackground
        clip: true

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: header.implicitHeight + 24
                color: PelkoPalette.color("#f5f5f5")

                RowLayout {
                    id: header

                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 10

                    LearnDemoAppCardIcon {
                        imageName: card.imageName
                    }
                    Text {
                        objectName: "cardTitle"
                        Layout.fillWidth: true
                        text: card.title
                        textFormat: Text.PlainText
                        color: PelkoPalette.labelPrimary
                        font.family: Typography.family
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                    Item {
                        id: trailing

                        Layout.fillHeight: true
                        implicitWidth: childrenRect.width
                    }
                }
            }
            Item {
                id: body

                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(PelkoPalette.separator.r, PelkoPalette.separator.g, PelkoPalette.separator.b, 0.55)
    }

    component LearnDemoAppCardIcon: Rectangle {
        id: tile

        property string imageName

        implicitWidth: 22
        implicitHeight: 22
        radius: 6
        color: "white"
        border.width: 1
        border.color: PelkoPalette.color("#000000", 0.08)

        // Four rounded bars in a pinwheel of colours.
        Grid {
            anchors.centerIn: parent
            visible: tile.imageName === "SlackLogo"
            columns: 2
            spacing: 2

            Repeater {
                model: ["#36C5F0", "#2EB67D", "#E01E5A", "#ECB22E"]

                Rectangle {
                    required property string modelData

                    width: 6
                    height: 6
                    radius: 2
                    color: modelData
                }
            }
        }
        // An envelope: a red outline with its flap.
        Item {
            anchors.centerIn: parent
            width: 14
            height: 10
            visible: tile.imageName === "GmailLogo"

            Rectangle {
                anchors.fill: parent
                radius: 1.5
                color: "transparent"
                border.width: 1.5
                border.color: "#EA4335"
            }
            Rectangle {
                x: 1.5
                y: 2.4
                width: 7.2
                height: 1.5
                rotation: 34
                transformOrigin: Item.Left
                color: "#EA4335"
            }
            Rectangle {
                x: 12.5
                y: 2.4
                width: 7.2
                height: 1.5
                rotation: 146
                transformOrigin: Item.Left
                color: "#EA4335"
            }
        }
    }
}
