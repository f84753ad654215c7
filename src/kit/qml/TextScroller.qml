import QtQuick

// The scrolling frame of a text area given as its `TextArea.flickable`: it grows with the
// text up to its height cap, then scrolls, keeping the caret in sight as the user types or
// moves it.
Flickable {
    id: scroller

    // The text area inside.
    required property TextEdit editor

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentHeight > height

    function revealCaret() {
        // The caret's rectangle is in the editor's coordinates, which are the content's.
        const caret = editor.cursorRectangle;
        const top = Math.max(0, caret.y - editor.topPadding);
        const bottom = caret.y + caret.height + editor.bottomPadding;
        if (contentY > top)
            contentY = top;
        else if (contentY + height < bottom)
            contentY = Math.min(bottom, contentHeight) - height;
    }

    Connections {
        target: scroller.editor

        function onCursorRectangleChanged() { scroller.revealCaret() }
    }
    onHeightChanged: revealCaret()
}
