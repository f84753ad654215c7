import Lirwen.Kit
import QtQuick

// The visible ring of a control reached by Tab: put inside the control (or given it as
// `control`), it follows its keyboard focus.
Rectangle {
    property Item control: parent
    property real cornerRadius: 8

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -2
    radius: cornerRadius + 2
    color: "transparent"
    border.width: 2
    border.color: Palette.color("#007AFF", 0.6)
    // A control's own visualFocus; a text field (which has none) when it took the keyboard by
    // a key, not by a click that shows its caret anyway.
    visible: control !== null && (control.visualFocus === true
        || (control.activeFocus && control.focusReason !== undefined
            && [Qt.TabFocusReason, Qt.BacktabFocusReason, Qt.ShortcutFocusReason].includes(control.focusReason)))
}
