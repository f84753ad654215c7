import Lirwen.Panel
import Lirwen.Kit
import QtQuick

// The limit warning above the capsule while recording; empty without a display state.
Column {
    id: view

    required property var model
    property color barColor: "white"

    spacing: 8

    RecordingLimitWarningView {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: view.model.hasCapsule && view.model.limitSecondsRemaining >= 0
        width: implicitWidth
        secondsRemaining: Math.max(view.model.limitSecondsRemaining, 0)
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
