pragma ComponentBehavior: Bound
import Lirwen.Panel
import Lirwen.Kit
import QtQuick

// The capsule's bars: each bar's height a function of the level and the frame's time, so the
// row moves on every frame while visible and draws nothing while hidden.
Row {
    id: waveform

    property real powerLevel: 0
    property color barColor: "white"
    property int barCount: 6
    property real time: FrameClock.seconds()

    spacing: 4
    height: 22

    FrameAnimation {
        running: waveform.visible
        onTriggered: waveform.time = FrameClock.seconds()
    }

    Repeater {
        model: waveform.barCount

        Item {
            id: bar

            required property int index
            property real animatedPower: waveform.powerLevel

            objectName: "waveformBar" + index
            width: 3.5
            height: 22

            Behavior on animatedPower {
                NumberAnimation { duration: 150; easing.type: Easing.InOutQuad }
            }

            Rectangle {
                anchors.centerIn: parent
                width: 3.5
                height: WaveformBars.height(bar.animatedPower, bar.index, waveform.barCount, waveform.time, 22)
                radius: width / 2
                color: waveform.barColor
            }
        }
    }
}
