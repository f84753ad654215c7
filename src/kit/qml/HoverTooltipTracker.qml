import Lirwen.Kit
import QtQuick

// Added by HoverTooltip to the item it is attached to: every entry restarts the 0.15 s reveal,
// leaving or hiding cancels it and hides the bubble at once.
Item {
    id: tracker

    required property HoverTooltip tooltip

    function hide() {
        reveal.stop();
        tooltip.shown = false;
    }

    anchors.fill: parent

    onVisibleChanged: {
        if (!visible)
            hide();
    }

    HoverHandler {
        onHoveredChanged: {
            tracker.hide();
            if (hovered)
                reveal.start();
        }
    }

    Timer {
        id: reveal

        interval: 150
        onTriggered: tracker.tooltip.shown = true
    }
}
