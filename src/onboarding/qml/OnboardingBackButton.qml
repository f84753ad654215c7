import Lirwen.Kit
import QtQuick

// The chevron that goes one step back; without an action it keeps its room but can be
// neither seen nor pressed.
PressableButton {
    id: control

    property bool hasAction: true

    objectName: "onboardingBackButton"
    text: "Back"
    opacity: hasAction ? 1 : 0
    enabled: hasAction
    focusPolicy: hasAction ? Qt.StrongFocus : Qt.NoFocus
    Accessible.ignored: !hasAction
    implicitWidth: 24
    implicitHeight: 24
    focusRadius: 4

    contentItem: SymbolIcon {
        name: "chevron.left"
        pixelSize: 14
        color: PelkoPalette.labelSecondary
    }
}
