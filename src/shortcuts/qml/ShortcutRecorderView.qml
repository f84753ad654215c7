import Lirwen.Kit
import QtQuick
import Lirwen.Shortcuts

// The field in which the user records a shortcut: at rest the stored shortcut (or "No
// shortcut set") with a reset button when it differs from the default; while recording
// "Press keys now" or the keys so far, and the recorder's message under the field.
Item {
    id: view

    required property ShortcutRecorderViewModel viewModel
    property real controlHorizontalPadding: 10
    property real controlVerticalPadding: 6
    property real controlCornerRadius: 6
    readonly property color accentBlue: "#007AFF"

    implicitWidth: viewModel.isMonitoring ? recording.implicitWidth : rest.implicitWidth
    implicitHeight: viewModel.isMonitoring ? recording.implicitHeight : rest.implicitHeight
    Component.onCompleted: viewModel.appeared()

    Row {
        id: rest

        visible: !view.viewModel.isMonitoring
        spacing: 8

        Item {
            objectName: "resetButton"
            visible: view.viewModel.showsResetButton
            width: 28
            height: 28
            anchors.verticalCenter: parent.verticalCenter
            HoverTooltip.text: "Reset to default"

            SymbolIcon {
                anchors.centerIn: parent
                name: "arrow.counterclockwise"
                pixelSize: 14
                color: PelkoPalette.labelSecondary
            }
            HoverCursor {
            }
            TapHandler {
                onTapped: view.viewModel.resetToDefault()
            }
        }
        RecorderField {
            objectName: "restField"
            pointingHand: true
            anchors.verticalCenter: parent.verticalCenter
            horizontalPadding: view.controlHorizontalPadding
            verticalPadding: view.controlVerticalPadding
            cornerRadius: view.controlCornerRadius
            borderColor: Qt.rgba(PelkoPalette.labelSecondary.r, PelkoPalette.labelSecondary.g, PelkoPalette.labelSecondary.b, 0.2)
            onClicked: view.viewModel.beginRecording()

            ShortcutView {
                visible: view.viewModel.hasStoredShortcut
                viewModel: view.viewModel.storedShortcutView
            }
            Text {
                objectName: "noShortcut"
                visible: !view.viewModel.hasStoredShortcut
                text: "No shortcut set"
                textFormat: Text.PlainText
                font.family: Typography.family
                font.pixelSize: 14
                color: PelkoPalette.labelSecondary
            }
        }
    }
    Column {
        id: recording

        visible: view.viewModel.isMonitoring
        spacing: 4

        RecorderField {
            objectName: "recordingField"
            horizontalPadding: view.controlHorizontalPadding
            verticalPadding: view.controlVerticalPadding
            cornerRadius: view.controlCornerRadius
            borderColor: view.viewModel.hasErrorMessage ? PelkoPalette.systemRed : view.accentBlue
            onClicked: view.viewModel.beginRecording()

            Text {
                objectName: "pressKeysNow"
                visible: !view.viewModel.hasCurrentShortcut
                text: "Press keys now"
                textFormat: Text.PlainText
                font.family: Typography.family
                font.pixelSize: 12
                font.weight: Font.Medium
                color: PelkoPalette.labelSecondary
                opacity: view.viewModel.isMonitoring ? 0.5 : 1.0
            }
            ShortcutView {
                visible: view.viewModel.hasCurrentShortcut
                viewModel: view.viewModel.currentShortcutView
            }
        }
        // Fades in and slides down from the field; keeps its text while it fades out.
        Text {
            id: message

            property string shownMessage

            objectName: "errorMessage"
            visible: opacity > 0
            opacity: view.viewModel.hasErrorMessage ? 1 : 0
            leftPadding: 4
            text: shownMessage
            transform: Translate {
                y: -6 * (1 - message.opacity)
            }

            Behavior on opacity {
                NumberAnimation {
                    duration: 200
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.easeInOut
                }
            }
            Binding on shownMessage {
                when: view.viewModel.hasErrorMessage
                value: view.viewModel.errorMessage
            }
            textFormat: Text.PlainText
            font.family: Typography.family
            font.pixelSize: 11
            color: PelkoPalette.systemRed
        }
    }
}
