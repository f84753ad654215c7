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

    implicitHeight: contentHeight + 16
    radius: 6
    color: hover.hovered ? Qt.rgba(Palette.labelPrimary.r, Palette.labelPrimary.g, Palette.labelPrimary.b, 0.08)
                         : "transparent"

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
}
