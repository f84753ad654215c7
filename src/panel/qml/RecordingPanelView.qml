import Lirwen.Panel
import Lirwen.Kit
import QtQuick

// The limit warning above the capsule while recording; empty without a display state.
Column {
    id: view

    required property var model
    property color barColor: "white"

    spacing: 8

    // Shows at once; leaves with the capsule's spring, sliding down to the stack's bottom edge
    // (behind the capsule) as it fades, with the last count it showed.
    RecordingLimitWarningView {
        id: warning

        readonly property bool shown: view.model.hasCapsule && view.model.limitSecondsRemaining >= 0
        // 0 while shown, 1 once it has left.
        property real gone: 0

        anchors.horizontalCenter: parent.horizontalCenter
        visible: shown || leaving.running
        width: implicitWidth
        opacity: 1 - gone
        transform: Translate {
            y: warning.gone * (view.height - warning.y)
        }
        onShownChanged: {
            leaving.stop();
            gone = 0;
            if (!shown)
                leaving.start();
        }

        Binding on secondsRemaining {
            when: warning.shown
            value: view.model.limitSecondsRemaining
            restoreMode: Binding.RestoreNone
        }
        NumberAnimation {
            id: leaving

            target: warning
            property: "gone"
            from: 0
            to: 1
            duration: Motion.springDuration(0.1, 0.85)
            easing.type: Easing.OutCubic
        }
    }
    RecordingCapsuleView {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: view.model.hasCapsule
        width: implicitWidth
        phase: view.model.capsulePhase
        powerLevel: view.model.powerLevel
        isHandsFreeMode: view.model.isHandsFreeMode
        isAssistantModeActive: view.model.isAssistantModeActive
        dismissOpacity: view.model.dismissOpacity
        barColor: view.barColor
    }
}
