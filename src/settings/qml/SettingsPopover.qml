import Lirwen.Kit
import QtQuick
import QtQuick.Templates as T

// A picker's popover: below its button, closed by a press outside, Escape or (its content's
// holder closes it, for a single choice) a choice inside it. Its right edge lines up with the
// button's, which sits at the right of a settings row, so it stays inside the card.
T.Popup {
    id: popover

    default property alias content: holder.data

    y: parent ? parent.height + 6 : 0
    x: parent ? parent.width - width : 0
    padding: 0
    modal: false
    // Kept inside the window, so a button at the edge opens its popover leftwards.
    margins: 8
    focus: true
    closePolicy: T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnEscape
    implicitHeight: holder.childrenRect.height
    // The keyboard starts inside (where the content's takeFocus() puts it, else on the first
    // control), so Up, Down and Space work at once, and goes back to the button on closing
    // unless a press outside gave it to another control (Qt hands it to the window, where
    // Escape and Tab lose their place).
    onOpened: {
        const content = holder.children.length > 0 ? holder.children[0] : null;
        if (content && typeof content.takeFocus === "function" && content.takeFocus())
            return;
        const first = holder.nextItemInFocusChain(true);
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason);
    }
    onClosed: {
        const now = parent ? parent.Window.activeFocusItem : null;
        if (parent && (!now || !now.activeFocusOnTab))
            parent.forceActiveFocus(Qt.OtherFocusReason);
    }

    background: PopupChrome {}
    contentItem: Item {
        id: holder

        implicitHeight: childrenRect.height
    }
}
