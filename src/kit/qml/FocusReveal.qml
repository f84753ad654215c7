import QtQuick

// Keeps the item that takes the keyboard in sight: put in a Flickable's content (or given it
// as `flickable`), it scrolls the Flickable so a focused item inside it shows whole, with a
// small margin.
Item {
    id: reveal

    property Flickable flickable: null
    property real margin: 8
    readonly property Item focused: Window.activeFocusItem

    function show(item) {
        if (!flickable || !item)
            return;
        const content = flickable.contentItem;
        let ancestor = item;
        while (ancestor && ancestor !== content)
            ancestor = ancestor.parent;
        if (!ancestor)
            return;
        const r = item.mapToItem(content, 0, 0, item.width, item.height);
        const f = flickable;
        if (r.x + r.width + margin > f.contentX + f.width)
            f.contentX = Math.max(0, Math.min(f.contentWidth - f.width, r.x + r.width + margin - f.width));
        if (r.x - margin < f.contentX)
            f.contentX = Math.max(0, r.x - margin);
        if (r.y + r.height + margin > f.contentY + f.height)
            f.contentY = Math.max(0, Math.min(f.contentHeight - f.height, r.y + r.height + margin - f.height));
        if (r.y - margin < f.contentY)
            f.contentY = Math.max(0, r.y - margin);
    }

    width: 0
    height: 0
    visible: false
    onFocusedChanged: show(focused)
}
