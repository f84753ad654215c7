import QtQuick

// The cursor shown while the pointer is over the parent item: the pointing hand by default,
// Qt.ForbiddenCursor where the action is unavailable. Qt restores the window's cursor when
// the item goes away, so nothing can stick.
HoverHandler {
    cursorShape: Qt.PointingHandCursor
}
