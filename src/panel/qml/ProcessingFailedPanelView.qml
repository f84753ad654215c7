import Lirwen.Panel
import Lirwen.Kit
import QtQuick
import QtQuick.Layouts

// A dictation that failed to be processed: Retry or Open History, for 6 s. Draws its own
// chrome (radius 26, lighter shadow) instead of the banner card's.
Item {
    id: card

    required property ProcessingFailedPanelViewModel viewModel
    property real offeredWidth: 340

    objectName: "processingFailedCard"
    width: Math.min(340, offeredWidth)
    implicitWidth: width
    implicitHeight: body.implicitHeight + 40

    AutoDismissBannerController {
        id: countdown

        dismissAfter: 6
        onDismissed: card.viewModel.dismiss()
    }

    Shadow {
        anchors.fill: parent
        anchors.margins: -margin
        color: Qt.rgba(0, 0, 0, 0.2)
        radius: 10
        cornerRadius: 26
        offsetY: 5
    }

    Rectangle {
        objectName: "cardBackground"
        anchors.fill: parent
        radius: 26
        color: PelkoPalette.appPanelDark
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }

    ColumnLayout {
        id: body

        x: 22
        y: 20
        width: card.width - 44
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            SymbolIcon {
                Layout.alignment: Qt.AlignTop
                name: "exclamationmark.circle"
                pixelSize: Typography.title3Size
                color: "#ff3b30"
                Accessible.ignored: true
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 8

                Text {
                    objectName: "failedTitle"
                    Layout.fillWidth: true
                    text: qsTr("Something's not right")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Qt.rgba(1, 1, 1, 0.92)
                    font.family: Typography.family
                    font.pixelSize: Typography.title3Size
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "failedMessage"
                    Layout.fillWidth: true
                    text: qsTr("Dictation failed to be processed. You can always recover it from History.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Qt.rgba(1, 1, 1, 0.72)
                    font.family: Typography.family
                    font.pixelSize: Typography.title3Size
                }
            }
            CountdownRingCloseButton {
                Layout.alignment: Qt.AlignTop
                Layout.leftMargin: 12 - parent.spacing
                controller: countdown
                accessibilityLabel: "Dismiss error"
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 20
            spacing: 10

            Item {
                Layout.fillWidth: true
            }
            RecordingHUDPrimaryButton {
                objectName: "retryButton"
                text: qsTr("Retry")
                onClicked: card.viewModel.retry()
            }
            RecordingHUDSecondaryButton {
                objectName: "openHistoryButton"
                text: qsTr("Open History")
                onClicked: card.viewModel.openHistory()
            }
        }
    }

    AutoDismissCountdown {
        controller: countdown
    }
}
