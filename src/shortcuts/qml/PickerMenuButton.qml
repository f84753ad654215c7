import Lirwen.Kit
import QtQuick

// One line of the shortcut picker: its content padded 8, a faint fill while hovered.
Rectangle {
    id: button

    default property alias content: holder.data

    signal clicked

    // The tallest piece of content; the content may be centred in the line.
    readonly property real contentHeight: {
        let height = 0;
        for (let i = 0; i < holder.children.length; ++i)
            height = Math.max(height, holder.children[i].implicitHeight);
        return height;
    }

    // Reached by Tab, Up and Down; Space or Return choose it.
    readonly property bool visualFocus: activeFocus

    implicitHeight: contentHeight + 16
    radius: 6
    color: hover.hovered || activeFocus
        ? Qt.rgba(PelkoPalette.labelPrimary.r, PelkoPalette.labelPrimary.g, PelkoPalette.labelPrimary.b, 0.08) : "transparent"
    activeFocusOnTab: true
    Accessible.role: Accessible.MenuItem
    Accessible.onPressAction: button.clicked()
    Keys.onSpacePressed: button.clicked()
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)

    Item {
        id: holder

        x: 8
        y: 8
        width: button.width - 16
        height: button.height - 16
    }
    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: button.clicked()
    }
    FocusRing {
        cornerRadius: button.radius
    }
}
