import Lirwen.Panel
import Lirwen.Kit
import QtQuick
import QtQuick.Layouts

// The text could not be inserted: shows it (already on the clipboard), for 6 s. A new text
// replaces the shown one without restarting the countdown.
Item {
    id: fallback

    property string transcript
    property string accessibleLabel
    property real offeredWidth: 360

    signal dismiss

    objectName: "fallbackCard"
    width: Math.min(400, offeredWidth)
    implicitWidth: width
    implicitHeight: body.implicitHeight + 36
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleLabel

    AutoDismissBannerController {
        id: countdown

        dismissAfter: 6
        onDismissed: fallback.dismiss()
    }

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
        width: fallback.width - 44
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            SymbolIcon {
                name: "info.circle"
                pixelSize: Typography.caption2Size + 2
                color: Qt.rgba(1, 1, 1, 0.65)
                Accessible.ignored: true
            }
            Text {
                Layout.fillWidth: true
                Layout.rightMargin: 8
                text: qsTr("Select a textbox first, then dictate")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Qt.rgba(1, 1, 1, 0.65)
                font: Typography.caption2
            }
            CountdownRingCloseButton {
                controller: countdown
            }
        }
        // At most three lines, the third ending in an ellipsis when the text goes on; the
        // selectable copy above it draws only the selection, in the same places.
        Item {
            Layout.fillWidth: true
            implicitHeight: shown.implicitHeight

            Text {
                id: shown

                objectName: "fallbackTranscriptText"
                width: parent.width
                text: selectable.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                color: Qt.rgba(1, 1, 1, 0.92)
                font: Typography.callout
                // The card's own label reads the whole transcript.
                Accessible.ignored: true
            }
            TextEdit {
                id: selectable

                objectName: "fallbackTranscript"
                anchors.fill: parent
                clip: true
                readOnly: true
                selectByMouse: true
                text: fallback.transcript.length > 2000 ? fallback.transcript.slice(0, 2000) : fallback.transcript
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                color: "transparent"
                selectedTextColor: "transparent"
                selectionColor: Qt.rgba(1, 1, 1, 0.3)
                font: Typography.callout
                Accessible.ignored: true
            }
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignRight
            text: qsTr("Text has been copied and can be pasted.")
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.65)
            font: Typography.caption2
        }
    }

    AutoDismissCountdown {
        controller: countdown
    }
}
