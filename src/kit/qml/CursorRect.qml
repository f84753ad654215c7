import QtQuick

// A cursor over the whole parent, for controls (menus, pop-ups) whose own hover does not
// reach us; it takes no clicks or scrolls, they go to the items underneath.
Item {
    property alias cursorShape: handler.cursorShape

    anchors.fill: parent

    HoverHandler {
        id: handler

        cursorShape: Qt.PointingHandCursor
    }
}
