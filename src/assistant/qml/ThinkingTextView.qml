pragma ComponentBehavior: Bound
import Lirwen.Kit
import QtQuick

// "Thinking" and three dots pulsing one after another; redrawn at most 30 times a second, and
// only while shown.
Row {
    id: thinking

    property real time: FrameClock.seconds()

    function dotOpacity(index) {
        return 0.35 + 0.325 * (1 + Math.sin(Math.PI * (2.4 * time - 0.32 * index)));
    }

    spacing: 0
    Accessible.role: Accessible.StaticText
    Accessible.name: "Thinking"

    // Frames of the animation driver, only while shown; the dots change at most 30 times a second.
    FrameAnimation {
        running: thinking.visible
        onTriggered: {
            const now = FrameClock.seconds();
            if (Math.abs(now - thinking.time) >= 1 / 30)
                thinking.time = now;
        }
    }

    Text {
        text: "Thinking"
        textFormat: Text.PlainText
        color: Qt.rgba(1, 1, 1, 0.62)
        font.family: Typography.family
        font.pixelSize: 13
        font.weight: Font.Medium
    }
    Repeater {
        model: 3

        Text {
            required property int index

            objectName: "thinkingDot" + index
            text: "."
            textFormat: Text.PlainText
            opacity: thinking.dotOpacity(index)
            color: Qt.rgba(1, 1, 1, 0.62)
            font.family: Typography.family
            font.pixelSize: 13
            font.weight: Font.Medium
        }
    }
}
