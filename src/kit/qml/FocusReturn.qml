import QtQuick
import QtQuick.Templates as T

// Beside a popup: when it closes, the keyboard goes back to what had it when it opened (a
// popup's own closing leaves the focus nowhere, and the next Tab starts over).
QtObject {
    id: focusReturn

    required property T.Popup popup
    property Item origin: null
    // Typed, so it empties if the item goes while the popup closes (a deleted row's button).
    property Item returning: null

    function giveBack() {
        const origin = returning;
        returning = null;
        if (!origin || !origin.visible || !origin.enabled)
            return;
        const now = origin.Window.activeFocusItem;
        if (!now || !now.activeFocusOnTab)
            origin.forceActiveFocus(Qt.OtherFocusReason);
    }

    readonly property Connections watcher: Connections {
        target: focusReturn.popup

        function onAboutToShow() {
            const host = focusReturn.popup.parent;
            focusReturn.origin = host ? host.Window.activeFocusItem : null;
        }
        function onClosed() {
            focusReturn.returning = focusReturn.origin;
            focusReturn.origin = null;
            if (focusReturn.returning)
                // Qt 6.4's qmllint takes Qt.callLater for a QJSValue property, not a method.
                Qt.callLater(focusReturn.giveBack); // qmllint disable type
        }
    }
}
