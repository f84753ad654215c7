import Lirwen.Kit
import QtQuick

// The visible ring of a control reached by Tab: put inside the control (or given it as
// `control`), it follows its keyboard focus. An opaque accent band with a white band inside
// it, so the ring stands out against a white control and against an accent-filled one (a
// switch that is on) alike.
Rectangle {
    property Item control: parent
    property real cornerRadius: 8

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -4
    radius: cornerRadius + 4
    color: "transparent"
    border.width: 2
    // A deeper blue than the accent: 3:1 against a switch's grey track on a tinted sheet too.
    border.color: "#0060DF"
    // A control's own visualFocus; a text field (which has none) when it took the keyboard by
    // a key, not by a click that shows its caret anyway.
    visible: control !== null && (control.visualFocus === true // qmllint disable type
        || (control.activeFocus && control.focusReason !== undefined
            && [Qt.TabFocusReason, Qt.BacktabFocusReason, Qt.ShortcutFocusReason].includes(control.focusReason)))

    Rectangle {
        objectName: "focusRingInner"
        anchors.fill: parent
        anchors.margins: 2
        radius: parent.cornerRadius + 2
        color: "transparent"
        border.width: 2
        border.color: "#ffffff"
    }
}
