import Lirwen.Kit
import QtQuick

// The last 30 seconds before the recording limit.
RecordingHUDPill {
    id: warning

    property int secondsRemaining: 0

    objectName: "limitWarning"
    borderColor: Qt.rgba(1.0, 0.72, 0.06, 1)
    borderWidth: 1
    maxWidth: 300
    contentImplicitWidth: Typography.bodySize + 8 + Math.max(heading.implicitWidth, detail.implicitWidth) + 32

    Row {
        id: content

        x: 16
        y: 2
        width: parent.width - 32
        spacing: 8
        bottomPadding: 2

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "exclamationmark.triangle.fill"
            pixelSize: Typography.bodySize
            color: "#ffcc00"
        }
        Column {
            width: parent.width - 8 - Typography.bodySize
            spacing: 2

            Text {
                id: heading

                width: parent.width
                text: "Recording stops in " + warning.secondsRemaining + "s"
                textFormat: Text.PlainText
                color: "white"
                font.family: Typography.family
                font.pixelSize: Typography.captionSize
                font.weight: Font.Medium
            }
            Text {
                id: detail

                width: parent.width
                text: "You are approaching the recording limit. Please wait for processing before recording again."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Qt.rgba(1, 1, 1, 0.7)
                font: Typography.caption2
            }
        }
    }
}
