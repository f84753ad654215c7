import QtQuick

// Shows the not-allowed cursor over the one control inside it while that control is disabled.
// Qt leaves the handlers of a disabled item out when it picks the cursor, so the handler sits
// on this wrapper, which stays enabled; an enabled control's own cursor comes first. The
// control fills the wrapper, which takes the control's size.
Item {
    readonly property Item control: children.length > 0 ? children[0] : null

    implicitWidth: control ? control.implicitWidth : 0
    implicitHeight: control ? control.implicitHeight : 0

    HoverHandler {
        cursorShape: Qt.ForbiddenCursor
    }
}
