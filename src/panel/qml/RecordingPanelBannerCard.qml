import Lirwen.Kit
import QtQuick
import QtQuick.Layouts

// The panel's card: icon, title, message and close ring above a footer, on the dark rounded
// chrome; runs its countdown (start on appearance, pause on hover anywhere over it). Its
// width is what it is offered, never more than maxWidth.
Item {
    id: card

    required property var controller
    property string title
    property string message
    // 0: no limit.
    property int messageLineLimit: 0
    property real maxWidth: 400
    property real offeredWidth: maxWidth
    property Component icon
    property Component footer

    readonly property bool hasTitle: title.length > 0
    readonly property bool hasMessage: message.length > 0

    objectName: "bannerCard"
    width: Math.min(maxWidth, offeredWidth)
    implicitWidth: width
    implicitHeight: body.implicitHeight + 36

    Shadow {
        anchors.fill: parent
        anchors.margins: -margin
        color: Qt.rgba(0, 0, 0, 0.22)
        radius: 12
        cornerRadius: 22
        offsetY: 6
    }

    Rectangle {
        objectName: "cardBackground"
        anchors.fill: parent
        radius: 22
        color: PelkoPalette.appPanelDark
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }

    ColumnLayout {
        id: body

        x: 22
        y: 18
        width: card.width - 44
        spacing: 14

        ColumnLayout {
            visible: card.hasTitle
            Layout.fillWidth: true
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Loader {
                    sourceComponent: card.hasTitle ? card.icon : null
                    Accessible.ignored: true
                }
                Text {
                    objectName: "cardTitle"
                    Layout.fillWidth: true
                    Layout.rightMargin: 4
                    text: card.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    color: Qt.rgba(1, 1, 1, 0.95)
                    font: Typography.headline
                }
                CountdownRingCloseButton {
                    controller: card.controller
                    visible: card.hasTitle
                }
            }
            Text {
                objectName: "cardMessage"
                visible: card.hasMessage
                Layout.fillWidth: true
                text: card.hasTitle ? card.message : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                // Long outside texts: as many lines as fit the 200-point area, never more.
                maximumLineCount: card.messageLineLimit > 0 ? card.messageLineLimit : 6
                elide: Text.ElideRight
                color: Qt.rgba(1, 1, 1, 0.72)
                font: Typography.subheadline
            }
        }

        RowLayout {
            visible: !card.hasTitle && card.hasMessage
            Layout.fillWidth: true
            spacing: 12

            Loader {
                Layout.alignment: Qt.AlignTop
                sourceComponent: !card.hasTitle && card.hasMessage ? card.icon : null
                Accessible.ignored: true
            }
            Text {
                objectName: "cardMessageOnly"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Layout.rightMargin: 4
                text: card.hasTitle ? "" : card.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: card.messageLineLimit > 0 ? card.messageLineLimit : 6
                elide: Text.ElideRight
                color: Qt.rgba(1, 1, 1, 0.72)
                font: Typography.subheadline
            }
            CountdownRingCloseButton {
                Layout.alignment: Qt.AlignTop
                controller: card.controller
                visible: !card.hasTitle && card.hasMessage
            }
        }

        Loader {
            Layout.fillWidth: true
            visible: item !== null
            sourceComponent: card.footer
        }
    }

    AutoDismissCountdown {
        controller: card.controller
    }
}
