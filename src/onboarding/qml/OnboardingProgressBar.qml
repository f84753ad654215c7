pragma ComponentBehavior: Bound
import Lirwen.Kit
import QtQuick

// Three labelled bars, one per group of steps; the segments come from the flow with their
// state ("completed", "current", "upcoming") and fill (0 to 1).
Row {
    id: bar

    required property var segments
    property real barHeight: 3
    property real labelToBarSpacing: 8
    property real segmentSpacing: 16
    readonly property var spring: Motion.spring(0.5, 0.85)

    objectName: "onboardingProgressBar"
    spacing: segmentSpacing

    Repeater {
        model: bar.segments

        Column {
            id: segment

            required property var modelData
            required property int index

            objectName: "progressSegment_" + modelData.id
            width: (bar.width - bar.segmentSpacing * (bar.segments.length - 1)) / bar.segments.length
            spacing: bar.labelToBarSpacing

            Text {
                objectName: "progressTitle_" + segment.modelData.id
                text: segment.modelData.title
                textFormat: Text.PlainText
                font.family: Typography.family
                font.pixelSize: 13
                font.weight: Font.Medium
                color: segment.modelData.state === "current" ? PelkoPalette.appAccent
                    : segment.modelData.state === "completed"
                    ? Qt.rgba(PelkoPalette.labelPrimary.r, PelkoPalette.labelPrimary.g, PelkoPalette.labelPrimary.b, 0.8)
                    : PelkoPalette.labelSecondary
            }
            Item {
                width: segment.width
                height: bar.barHeight

                Rectangle {
                    objectName: "progressTrack_" + segment.modelData.id
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.rgba(PelkoPalette.labelSecondary.r, PelkoPalette.labelSecondary.g, PelkoPalette.labelSecondary.b, 0.3)
                }
                Rectangle {
                    // Set at once when the bar is made, then moved with the spring.
                    property real shownFill: segment.modelData.fill

                    objectName: "progressFill_" + segment.modelData.id
                    height: parent.height
                    width: parent.width * shownFill
                    radius: height / 2
                    color: segment.modelData.state === "upcoming" ? "transparent" : PelkoPalette.appAccent

                    Behavior on shownFill {
                        NumberAnimation {
                            duration: bar.spring.duration
                            easing.type: Easing.BezierSpline
                            easing.bezierCurve: bar.spring.bezierCurve
                        }
                    }
                }
            }
        }
    }
}
