import Lirwen.Panel
import Lirwen.Kit
import QtQuick

// The dark pill of a running dictation: bars while recording (a lock when hands-free), a
// spinner while processing, a blue rim in assistant mode, and the 45-point shrink of the
// dismissal. Phase changes spring; the fade's opacity comes from the model.
Item {
    id: capsule

    property int phase: RecordingPanelRootModel.Recording
    property real powerLevel: 0
    property bool isHandsFreeMode: false
    property bool isAssistantModeActive: false
    property color barColor: "white"
    property real dismissOpacity: 1

    readonly property bool recording: phase === RecordingPanelRootModel.Recording
    readonly property bool processing: phase === RecordingPanelRootModel.Processing
    readonly property bool dismissing: phase === RecordingPanelRootModel.Dismissing
    readonly property bool showsLock: recording && isHandsFreeMode
    readonly property real leadingPadding: dismissing ? 0 : 18
    readonly property real trailingPadding: recording ? (isHandsFreeMode ? 0 : 18) : processing ? 14 : 0
    readonly property real rowSpacing: (recording && isHandsFreeMode) || processing ? 10 : 0
    readonly property real waveformWidth: dismissing ? 0 : 41
    readonly property real accessoryWidth: processing ? 13 : showsLock ? 16 + 14 : 0
    readonly property real targetWidth: Math.max(dismissing ? 45 : 0,
        leadingPadding + waveformWidth + (accessoryWidth > 0 ? rowSpacing + accessoryWidth : 0) + trailingPadding)
    // The capsule's spring (response 0.1 s, damping 0.85): its settling time with an ease-out
    // (its spline curve crashed QEasingCurve inside a Behavior on Qt 6.4).
    readonly property int springDuration: Motion.springDuration(0.1, 0.85)

    objectName: "capsule"
    implicitWidth: targetWidth
    implicitHeight: 34
    opacity: 1

    Behavior on implicitWidth {
        NumberAnimation { duration: capsule.springDuration; easing.type: Easing.OutCubic }
    }

    // The fade after the first 25 ms of the dismissal; a reset to 1 is immediate.
    onDismissOpacityChanged: {
        if (dismissOpacity < 1) {
            fade.restart();
        } else {
            fade.stop();
            opacity = 1;
        }
    }
    NumberAnimation {
        id: fade

        target: capsule
        property: "opacity"
        to: 0
        duration: 25
        easing.type: Easing.OutQuad
    }

    Shadow {
        anchors.fill: parent
        anchors.margins: -margin
        color: Qt.rgba(0, 0, 0, 0.15)
        radius: 6
        cornerRadius: capsule.height / 2
        offsetY: 3
    }

    Rectangle {
        objectName: "capsuleBackground"
        anchors.fill: parent
        radius: height / 2
        color: PelkoPalette.appPanelDark
        border.width: 1
        border.color: capsule.isAssistantModeActive ? Qt.rgba(0, 122 / 255, 1, 0.9) : Qt.rgba(1, 1, 1, 0.14)
        clip: true

        Row {
            x: capsule.leadingPadding
            anchors.verticalCenter: parent.verticalCenter
            spacing: capsule.rowSpacing

            Item {
                width: capsule.waveformWidth
                height: 22
                clip: true
                opacity: capsule.dismissing ? 0 : 1

                Behavior on width {
                    NumberAnimation { duration: capsule.springDuration; easing.type: Easing.OutCubic }
                }
                Behavior on opacity {
                    NumberAnimation { duration: capsule.springDuration }
                }

                WaveformView {
                    objectName: "waveform"
                    visible: !capsule.dismissing
                    powerLevel: capsule.recording ? capsule.powerLevel : 0
                    barColor: capsule.barColor
                }
            }
            // Comes and goes fading and scaling from 0.6.
            CircularLoadingView {
                objectName: "processingSpinner"
                anchors.verticalCenter: parent.verticalCenter
                opacity: capsule.processing ? 1 : 0
                scale: 0.6 + 0.4 * opacity
                visible: opacity > 0
                size: 13
                lineWidth: 2.5
                color: "white"
                trackOpacity: 0.18
                arcOpacity: 0.85
                accessibilityLabel: "Processing"
                cycleDuration: 1.0
                arcLength: 0.3

                Behavior on opacity {
                    NumberAnimation { duration: capsule.springDuration; easing.type: Easing.OutCubic }
                }
            }
            Item {
                visible: capsule.showsLock
                width: 16 + 14
                height: 16
                anchors.verticalCenter: parent.verticalCenter

                SymbolIcon {
                    objectName: "handsFreeLock"
                    width: 16
                    height: 16
                    name: "lock.fill"
                    pixelSize: 11
                    color: Qt.rgba(1, 1, 1, 0.95)
                    Accessible.name: "Hands-free recording"
                }
            }
        }
    }
}
